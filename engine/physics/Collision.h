#pragma once
#include <span>

#include "engine/core/Math.h"
#include "engine/physics/ContactPoint.h"

class Collider;
class RigidBody;
class SceneObject;

// What OnCollisionEnter/Stay/Exit receive, from the receiving side's point of view. The pointers
// and the contact span are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    SceneObject* sceneObject = nullptr;  // the other collider's object
    RigidBody* rigidbody = nullptr;    // the other side's rigid body, or nullptr when static
    Collider* thisCollider = nullptr;  // the receiving side's collider
    // Velocity of the other side relative to this side (other − this) when the step began; for
    // OnCollisionEnter, as they closed in (the impact). dot(relativeVelocity, contacts[i].normal)
    // > 0 means they were closing in.
    Vec3 relativeVelocity{0.0f};
    std::span<const ContactPoint> contacts;  // empty in OnCollisionExit
};
