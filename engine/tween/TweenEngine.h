#pragma once
// Owns and steps the tweens of one engine, after the frame's routines. Stepping allocates nothing.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

class TweenEngine {
public:
    TweenEngine();

    // Takes a new tween and starts it playing.
    template <class T>
    T& Add(std::unique_ptr<T> tween) {
        T& ref = *tween;
        ref.createdFrame_ = Time::frameCount();
        tweens_.push_back(std::move(tween));
        return ref;
    }

    // Hands a playing tween over to a sequence.
    std::unique_ptr<Tween> Adopt(Tween& tween);

    void Step(float dt);

    // Kills the tweens whose target is `target`; with `complete` they jump to their end first.
    int Kill(ObjectId target, bool complete = false);
    bool IsTweening(ObjectId target) const;
    int Count() const;
    void Clear();

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    bool stepping_ = false;
};
