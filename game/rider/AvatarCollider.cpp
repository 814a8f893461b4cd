/*
 * Hands each collision of the physics object to the subscribers, if any.
 */
#include "game/rider/AvatarCollider.h"

#include "engine/scene/SceneObject.h"

void AvatarCollider::OnCollisionEnter(const Collision& collision) {
    if (onCollisionEnter.HasSubscribers()) onCollisionEnter.Invoke(sceneObject(), collision);
}
