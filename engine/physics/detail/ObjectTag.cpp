/*
 * Recovers the tag from a Bullet object's user pointer, giving null for no object.
 */
#include "engine/physics/detail/ObjectTag.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace PhysicsDetail {

ObjectTag* ObjectTag::Of(const btCollisionObject* object) {
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

}  // namespace PhysicsDetail
