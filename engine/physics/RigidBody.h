#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and below it (down to
// the next RigidBody). Velocities are in world space, angular velocity in radians per second.
// The object's Transform follows the body after every step; moving the Transform by hand moves
// the body (a teleport for a dynamic body, a move for a kinematic one). A dynamic body that has
// rested for a while falls asleep (it costs nothing until then) and wakes on any contact of a
// moving body, any force, velocity or move given to it, and any static collider placed, moved or
// removed around it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidBodyConstraints.h"
#include "engine/scene/Component.h"

namespace PhysicsDetail {
class BodyImpl;
class WorldImpl;
}  // namespace PhysicsDetail

class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // > 0

    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    // Velocity of the body's material at a world point (linear plus the turn about its centre).
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    // Every fixed step scales velocity by 1 / (1 + drag × step), angular velocity likewise.
    float drag() const { return drag_; }
    void SetDrag(float drag);  // ≥ 0
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);  // ≥ 0

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    // A kinematic body is moved by code only: forces and gravity leave it alone, it pushes
    // dynamic bodies and its velocity follows its moves.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    RigidBodyConstraints constraints() const { return constraints_; }
    // Freezing clears the velocity along the frozen axes; RigidBodyConstraints::None frees all.
    void SetConstraints(RigidBodyConstraints constraints);

    // Continuous collision detection, so a fast body does not pass through thin colliders. The
    // sweep uses a sphere sized from the body's smallest collider.
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool on);

    // Whether the body may fall asleep at rest (on unless turned off; kinematic bodies never do).
    bool canSleep() const { return canSleep_; }
    void SetCanSleep(bool canSleep);
    bool isSleeping() const;
    void WakeUp();

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // About world axes; Impulse is an angular impulse, VelocityChange adds to angular velocity.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // The body's pose. Setting it teleports: velocity is kept, nothing is swept on the way.
    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    // Moves to the pose by the next step. A kinematic body sweeps there (pushing what it meets
    // and taking the velocity of the move); a dynamic body is teleported, keeping its velocity.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsDetail::BodyImpl;
    friend class PhysicsDetail::WorldImpl;

    void Move(Vec3 position, Quat rotation, bool sweep);

    std::unique_ptr<PhysicsDetail::BodyImpl> impl_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool continuous_ = false;
    bool canSleep_ = true;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
};
