#pragma once
// An invisible zone that locks a rider's rotation for a moment (over lips and gaps, so the rider
// keeps its attitude in the air instead of righting itself). It leaves the up target alone.
#include "engine/scene/Component.h"

class LockAvatarRotation final : public Component {
public:
    float lockTime = 0.2f;  // seconds

    void OnTriggerEnter(Collider& other) override;
};
