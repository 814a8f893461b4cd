/*
 * Connects a component's lifecycle to the physics world through impl_. Enabling adds the collider
 * to the engine's world; disabling or destroying it takes it out. A null impl_->world means it is
 * in no world, so property changes then only update fields, and the shape is rebuilt only while a
 * world is set.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BodyImpl.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"

using PhysicsDetail::ToVec3;

Collider::Collider() : impl_(std::make_unique<PhysicsDetail::ColliderImpl>(*this)) {}

Collider::~Collider() {
    if (impl_->world) impl_->world->RemoveCollider(*impl_);
}

void Collider::OnEnable() { PhysicsWorld::For(sceneObject().engine()).impl().AddCollider(*impl_); }

void Collider::OnDisable() {
    if (impl_->world) impl_->world->RemoveCollider(*impl_);
}

void Collider::OnDestroy() {
    if (impl_->world) impl_->world->RemoveCollider(*impl_);
}

void Collider::OnLayerChanged() {
    if (impl_->world) impl_->world->ColliderLayerChanged(*impl_);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again avoids a needless rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (impl_->world) impl_->world->RebuildCollider(*impl_, true);
}

void Collider::ShapeChanged() {
    if (impl_->world) impl_->world->RebuildCollider(*impl_, false);
}

RigidBody* Collider::attachedRigidbody() const { return impl_->body ? &impl_->body->owner : nullptr; }

bool Collider::isInWorld() const { return impl_->world != nullptr; }

// With no built shape the result is a point at the transform's position.
Bounds Collider::bounds() const {
    const PhysicsDetail::ColliderImpl& c = *impl_;
    Bounds b;
    b.min = b.max = transform().position();
    if (!c.build.shape) return b;
    // On a body the box follows the body's own pose combined with the collider's offset; otherwise
    // it comes from WorldPose.
    const btTransform pose = c.body ? c.body->pose() * c.localPose : c.WorldPose();
    btVector3 lo, hi;
    c.build.shape->getAabb(pose, lo, hi);
    b.min = ToVec3(lo);
    b.max = ToVec3(hi);
    return b;
}
