#include "engine/tween/Tween.h"

#include <algorithm>

void Tween::Goto(float time) {
    if (completed_ || killed_) return;
    if (!TargetAlive()) {
        killed_ = true;
        return;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    // Frame times summed in floats fall a hair short of round durations: within a tenth of a
    // millisecond counts as the end.
    elapsed_ = time + 1e-4f >= duration_ ? duration_ : std::clamp(time, 0.0f, duration_);
    const float t = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    Apply(Evaluate(ease_, t), t);
    if (onUpdate_) onUpdate_();
    if (t >= 1.0f) {
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

bool Tween::Advance(float dt) {
    if (completed_ || killed_) return true;
    if (!TargetAlive()) {
        killed_ = true;
        return true;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return false;
        dt = delayElapsed_ - delay_;  // the part of this step past the delay
    }
    Goto(elapsed_ + dt);
    return completed_ || killed_;
}
