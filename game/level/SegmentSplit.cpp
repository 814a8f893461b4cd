/*
 * Sends a rider that enters the trigger to a new z through JumpZ; a collider without an
 * AvatarCollider tied to an Avatar is ignored.
 */
#include "game/level/SegmentSplit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"

void SegmentSplit::OnTriggerEnter(Collider& other) {
    const AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>();
    if (relay == nullptr || relay->Avatar() == nullptr) return;
    Avatar& rider = *relay->Avatar();
    const Vec3 here = transform().position();
    // On EXIT a rider with DepthIdex 2 goes to z = 4.
    const float z = triggerType == TriggerType::ENTER ? here.z : 2.0f * static_cast<float>(rider.DepthIdex);
    rider.JumpZ(z, here.y + 0.5f);
}
