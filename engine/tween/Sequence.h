#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween (linear by default, as
// tween libraries do for sequences). Append places an item after everything appended so far;
// Join places it at the start of the last appended item; Insert at an absolute time.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

class Sequence final : public Tween {
public:
    explicit Sequence(ObjectId owner);

    // The sequence takes the tween over (it no longer plays on its own).
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float atTime, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

protected:
    void Apply(float e, float t) override;

private:
    struct Item {
        float start = 0.0f;
        std::unique_ptr<Tween> tween;      // or
        std::function<void()> callback;    // a callback at `start`
        bool fired = false;
    };

    Sequence& Add(float start, Tween& tween);
    void Extend(float end);

    std::vector<Item> items_;
    float lastStart_ = 0.0f;
    float appendAt_ = 0.0f;
};
