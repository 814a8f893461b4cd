#include "game/track/Turbo.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"
#include "game/flow/AudioManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"

void Turbo::OnTriggerEnter(Collider& other) {
    AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>();
    if (relay == nullptr || relay->Avatar() == nullptr) return;
    Avatar& rider = *relay->Avatar();
    RigidBody* body = relay->GetComponent<RigidBody>();

    // The ride goes at the speed the rider came in with. Our impulses change the velocity at
    // once, so that speed is read before the push is given, not after.
    const float entrySpeed = body != nullptr ? glm::length(body->velocity()) : 0.0f;

    rider.SpeedBoost(transform().right() * boost, setSpeed);
    rider.LockRotation(lockRotationTimer);
    rider.SetUpTargetOverride(transform().up());
    if (rider.isPlayer) AudioManager::PlayTurbo();

    if (spline && body != nullptr) StartRoutine(FollowSpline(body, std::max(boost, entrySpeed)));
}

Routine Turbo::FollowSpline(Ref<RigidBody> body, float speed) {
    float travelled = 0.0f;
    const float length = spline->Length(0.0f, 1.0f);
    while (travelled < length) {
        if (!body || !spline) co_return;
        const SplineSample sample = spline->Evaluate(travelled / length);
        // The pad's boost, not the travel speed: every rider leaves the ride at the same speed.
        body->SetVelocity(sample.forward * boost);
        // Placed, not pushed: the rider cannot fall off the ride or be bumped out of it.
        body->SetPosition(sample.position - sample.right);
        co_await NextFixedStep{};
        travelled += speed * Time::fixedDeltaTime();
    }
}
