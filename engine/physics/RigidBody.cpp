/*
 * Checks what callers ask of a body, keeps the settings here and has BodyImpl or the world carry
 * them to Bullet. Enabling puts the body into its engine's world; disabling, destroying and
 * destruction take it out if it is in one. Velocities live in the Bullet body and continuous
 * forces gather in BodyImpl, while the pose is read from Bullet when the body is in the world and
 * from the Transform otherwise. The four pose setters meet in Move.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyImpl.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"

using PhysicsDetail::ToBt;
using PhysicsDetail::ToQuat;
using PhysicsDetail::ToVec3;

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool CheckFinite(const char* what, Vec3 v, const RigidBody& body) {
    if (Finite(v)) return true;
    Log::Error(std::string("RigidBody.") + what + " on " + body.name() + ": the vector must be finite");
    return false;
}

const btVector3 kDefaultGravity(0, btScalar(-9.81), 0);

}  // namespace

// Made in the body rather than the initializer list: BodyImpl reads the mass and flags from this
// object, and those members are declared after impl_.
RigidBody::RigidBody() { impl_ = std::make_unique<PhysicsDetail::BodyImpl>(*this); }

RigidBody::~RigidBody() {
    // Must come before impl_ is freed, as the world was given a reference to it.
    if (impl_->world) impl_->world->RemoveBody(*impl_);
}

void RigidBody::OnEnable() { PhysicsWorld::For(sceneObject().engine()).impl().AddBody(*impl_); }

void RigidBody::OnDisable() {
    if (impl_->world) impl_->world->RemoveBody(*impl_);
}

void RigidBody::OnDestroy() {
    if (impl_->world) impl_->world->RemoveBody(*impl_);
}

void RigidBody::SetMass(float mass) {
    // The negated test catches NaN as well as 0 and below; infinity needs its own check.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("RigidBody.SetMass on " + name() + ": mass must be above 0");
        return;
    }
    mass_ = mass;
    // A kinematic body gets mass 0 in Bullet; mass_ keeps the value for when it turns dynamic.
    impl_->ApplyMass();
    impl_->Wake();
}

Vec3 RigidBody::velocity() const { return ToVec3(impl_->body->getLinearVelocity()); }

void RigidBody::SetVelocity(Vec3 velocity) {
    if (!CheckFinite("SetVelocity", velocity, *this)) return;
    // The factor is 0 on frozen axes: with FreezePositionY, (3, 5, 0) becomes (3, 0, 0).
    impl_->body->setLinearVelocity(ToBt(velocity) * impl_->body->getLinearFactor());
    impl_->Wake();
}

Vec3 RigidBody::angularVelocity() const { return ToVec3(impl_->body->getAngularVelocity()); }

void RigidBody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (!CheckFinite("SetAngularVelocity", radiansPerSecond, *this)) return;
    impl_->body->setAngularVelocity(ToBt(radiansPerSecond) * impl_->body->getAngularFactor());
    impl_->Wake();
}

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const {
    const btRigidBody& b = *impl_->body;
    // Bullet wants the offset from the centre of mass and adds spin × offset: a spin of (0, 2, 0)
    // at offset (1, 0, 0) adds (0, 0, -2).
    return ToVec3(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

void RigidBody::SetDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Error("RigidBody.SetDrag on " + name() + ": drag must be 0 or more");
        return;
    }
    // Only stored: BodyImpl sets Bullet's own damping to 0.
    drag_ = drag;
}

void RigidBody::SetAngularDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Error("RigidBody.SetAngularDrag on " + name() + ": drag must be 0 or more");
        return;
    }
    angularDrag_ = drag;
}

void RigidBody::SetUseGravity(bool use) {
    useGravity_ = use;
    impl_->ApplyGravity(impl_->world ? impl_->world->gravity() : kDefaultGravity);
    impl_->Wake();
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (impl_->world) impl_->world->RebuildBody(*impl_);
    else impl_->ApplyMass();
    // Comes after kinematic_ is set, because ApplyGravity reads it and gives a kinematic body
    // none.
    impl_->ApplyGravity(impl_->world ? impl_->world->gravity() : kDefaultGravity);
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
    constraints_ = constraints & RigidBodyConstraints::FreezeAll;
    impl_->ApplyConstraints();
    impl_->Wake();
}

void RigidBody::SetCanSleep(bool canSleep) {
    canSleep_ = canSleep;
    impl_->ApplySleep();
}

bool RigidBody::isSleeping() const { return impl_->Sleeping(); }

void RigidBody::WakeUp() { impl_->Wake(); }

void RigidBody::SetContinuousCollision(bool on) {
    continuous_ = on;
    impl_->ApplyContinuous();
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (!CheckFinite("AddForce", force, *this) || kinematic_) return;
    btRigidBody& b = *impl_->body;
    // A zero force does not wake the body, so adding one every step still lets it sleep.
    if (force != Vec3(0.0f)) impl_->Wake();
    // Force and Acceleration are summed in impl_; the other two change velocity at once. An
    // Impulse of 10 on mass 2 adds 5.
    switch (mode) {
        case ForceMode::Force: impl_->force += force; break;
        case ForceMode::Acceleration: impl_->acceleration += force; break;
        case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force / mass_) * b.getLinearFactor()); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force) * b.getLinearFactor()); break;
    }
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!CheckFinite("AddTorque", torque, *this) || kinematic_) return;
    btRigidBody& b = *impl_->body;
    if (torque != Vec3(0.0f)) impl_->Wake();
    switch (mode) {
        case ForceMode::Force: impl_->torque += torque; break;
        case ForceMode::Acceleration: impl_->angularAcceleration += torque; break;
        case ForceMode::Impulse:
            // The world-space inverse inertia depends on the current rotation, so it is refreshed
            // before use.
            b.updateInertiaTensor();
            b.applyTorqueImpulse(ToBt(torque));  // through the inverse inertia, about world axes
            break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * b.getAngularFactor()); break;
    }
}

Vec3 RigidBody::position() const {
    return impl_->inWorld ? ToVec3(impl_->body->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    return impl_->inWorld ? ToQuat(impl_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void RigidBody::SetPosition(Vec3 position) { Move(position, rotation(), false); }

void RigidBody::SetRotation(Quat rotation) { Move(position(), rotation, false); }

void RigidBody::MovePosition(Vec3 position) {
    // Starts from a pending target, so MoveRotation followed by MovePosition keeps both instead of
    // undoing the first.
    const Quat target = impl_->hasMove ? ToQuat(impl_->moveTarget.getRotation()) : rotation();
    Move(position, target, true);
}

void RigidBody::MoveRotation(Quat rotation) {
    const Vec3 target = impl_->hasMove ? ToVec3(impl_->moveTarget.getOrigin()) : position();
    Move(target, rotation, true);
}

void RigidBody::Move(Vec3 position, Quat rotation, bool sweep) {
    if (!CheckFinite("SetPosition", position, *this)) return;
    // A near-zero quaternion has no direction to normalize.
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w) || glm::length(rotation) < 1e-6f) {
        Log::Error("RigidBody.SetRotation on " + name() + ": the rotation must be finite and non-zero");
        return;
    }
    impl_->Wake();
    // Without a world the Transform takes the pose, normalized.
    if (impl_->world) impl_->world->MoveBody(*impl_, position, rotation, sweep);
    else transform().SetPositionAndRotation(position, glm::normalize(rotation));
}
