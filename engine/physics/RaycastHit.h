#pragma once
#include "engine/core/Math.h"

class Collider;
class RigidBody;

// The first collider a ray or sweep met.
struct RaycastHit {
    Vec3 point{0.0f};     // on the surface that was hit
    Vec3 normal{0.0f};    // unit surface normal at the hit, facing the query
    float distance = 0.0f;  // along the direction, from the origin
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's body, or nullptr when static
    int triangleIndex = -1;          // for mesh colliders, the triangle hit; -1 otherwise
};
