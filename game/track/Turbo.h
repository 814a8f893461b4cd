#pragma once
// A speed pad. A rider entering its trigger volume is pushed along the pad's right, gets a short
// rotation lock with the pad's up as its airborne up target, and, if the pad carries a spline,
// is carried along it. Several riders may ride one pad's spline at once, each in its own routine.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class RigidBody;
class Spline;

class Turbo final : public Component {
public:
    float boost = 50.0f;              // size of the push, and the speed given along the spline
    float lockRotationTimer = 0.2f;   // seconds
    bool setSpeed = false;            // false: impulse (divided by the rider's mass); true: velocity change
    Ref<Spline> spline;               // may be absent

    void OnTriggerEnter(Collider& other) override;

private:
    // Carries `body` along the spline at `speed` world units per second, one fixed step at a time.
    Routine FollowSpline(Ref<RigidBody> body, float speed);
};
