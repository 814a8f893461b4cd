#pragma once
// What every Bullet collision object we create points back to (its user pointer), so the layer
// filter, the contact callbacks and the queries can read it without lookups.
#include <cstdint>

class btCollisionObject;

namespace PhysicsDetail {

class BodyImpl;
class ColliderImpl;

struct ObjectTag {
    BodyImpl* body = nullptr;          // the body this object moves with (its own or a trigger's)
    ColliderImpl* collider = nullptr;  // the one collider it stands for; nullptr for a compound body
    std::uint32_t layerBits = 0;       // bit per layer of its colliders
    std::uint32_t collidesWith = 0;    // layers any of its colliders may touch
    bool trigger = false;
    bool dynamic = false;              // a non-kinematic body

    static ObjectTag* Of(const btCollisionObject* object);
};

}  // namespace PhysicsDetail
