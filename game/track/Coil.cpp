#include "game/track/Coil.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/AudioManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"

void Coil::OnTriggerEnter(Collider& other) {
    RigidBody* body = other.sceneObject().GetComponent<RigidBody>();
    if (body == nullptr) return;
    body->AddForce(Vec3(0.0f, 10.0f, 0.0f), ForceMode::Impulse);
    if (const AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>())
        if (relay->Avatar() != nullptr && relay->Avatar()->isPlayer) AudioManager::PlayCoil();

    // Every throw restarts the stretch from full; an earlier spring-back keeps running and the
    // two simply blend, which reads as a stronger wobble.
    transform().SetLocalScale(Vec3(1.0f, 2.0f, 1.0f));
    Tweens::LocalScaleY(transform(), 1.0f, 0.6f).SetEase(Ease::OutElastic);
}
