#pragma once
// One animation of a value from its state at start to a target over a duration, on scaled game
// time. A tween starts playing when it is created (its first step is the next frame's tween
// phase), reads its start value on that first step, and is discarded when it completes. It dies
// silently with its target object. Configure it right after creating it:
//
//   Tweens::LocalMove(pelvis, rest, 0.2f).SetEase(Ease::InOutQuad).OnComplete([] { ... });
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPool.h"

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Every tween, of whatever kind, lives in the tween pool (the virtual destructor hands the
    // full size of the kind back).
    static void* operator new(std::size_t size) { return TweenPool().Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { TweenPool().Release(block, size); }

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& OnComplete(std::function<void()> action) {
        onComplete_ = std::move(action);
        return *this;
    }
    Tween& OnUpdate(std::function<void()> action) {
        onUpdate_ = std::move(action);
        return *this;
    }

    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    Ease GetEase() const { return ease_; }
    ObjectId Target() const { return target_; }
    bool IsComplete() const { return completed_; }
    bool IsKilled() const { return killed_; }

    // Moves the tween to `time` seconds after its start (delay excluded), applying the value.
    // Completes it (with its completion action) when time reaches the duration.
    void Goto(float time);
    // Jumps to the end value and runs the completion action.
    void Complete() { Goto(duration_); }

protected:
    Tween(ObjectId target, float duration) : target_(target), duration_(duration > 0.0f ? duration : 0.0f) {}

    // Reads start values from the target.
    virtual void Begin() {}
    // Applies the value at eased progress `e` (raw progress `t`, both 0..1).
    virtual void Apply(float e, float t) = 0;

    void SetDuration(float seconds) { duration_ = seconds > 0.0f ? seconds : 0.0f; }
    bool TargetAlive() const { return !target_.IsValid() || ObjectId::IsAlive(target_); }

private:
    friend class TweenEngine;
    friend class Sequence;

    // Advances by `dt`; returns true when the tween is done (completed or killed).
    bool Advance(float dt);

    ObjectId target_;
    float duration_ = 0.0f;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    float delayElapsed_ = 0.0f;
    Ease ease_ = kDefaultEase;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    long long createdFrame_ = -1;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
};
