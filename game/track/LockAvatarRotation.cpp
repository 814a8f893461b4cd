/*
 * Hands `lockTime` to the rider behind an entering collider; a collider with no relay, or whose
 * relay has no rider, is ignored.
 */
#include "game/track/LockAvatarRotation.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"

void LockAvatarRotation::OnTriggerEnter(Collider& other) {
    AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>();
    if (relay == nullptr || relay->Avatar() == nullptr) return;
    relay->Avatar()->LockRotation(lockTime);
}
