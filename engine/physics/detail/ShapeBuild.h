#pragma once
// What a collider subclass hands the world: its Bullet shape and where it sits.
#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Math.h"
#include "engine/physics/detail/MeshData.h"

namespace PhysicsDetail {

struct ShapeBuild {
    std::shared_ptr<const MeshData> mesh;  // triangle storage the shape reads; outlives the shape
    std::unique_ptr<btCollisionShape> shape;
    Vec3 center{0.0f};         // shape centre in the object's local (unscaled) space
    float innerRadius = 0.5f;  // radius of the largest sphere inside, for continuous detection
};

}  // namespace PhysicsDetail
