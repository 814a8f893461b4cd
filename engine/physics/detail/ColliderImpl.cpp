/*
 * Rebuild makes the Bullet shape and records its scale, which WorldPose needs to place it.
 */
#include "engine/physics/detail/ColliderImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Convert.h"
#include "engine/scene/SceneObject.h"

namespace PhysicsDetail {

ColliderImpl::~ColliderImpl() = default;

void ColliderImpl::Rebuild(Vec3 scale, ShapeBuild& previous) {
    previous = std::move(build);
    build = ShapeBuild{};
    owner.BuildShape(build, scale);
    // Contact callbacks find the collider through this pointer; a build may yield no shape.
    if (build.shape) build.shape->setUserPointer(this);
    seenScale = scale;
}

btTransform ColliderImpl::WorldPose() const {
    const Transform& t = owner.transform();
    const Quat rotation = t.rotation();
    // The centre is unscaled: 1 up at scale 2 lands 2 along the rotated up axis.
    const Vec3 position = t.position() + rotation * (build.center * seenScale);
    return ToBt(position, rotation);
}

bool ColliderImpl::isTrigger() const { return owner.isTrigger(); }

int ColliderImpl::layer() const { return owner.sceneObject().layer(); }

}  // namespace PhysicsDetail
