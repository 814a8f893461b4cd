#include "engine/physics/detail/BodyImpl.h"

#include <algorithm>

#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/WorldImpl.h"

namespace PhysicsDetail {
namespace {

constexpr btScalar kSleepSpeed = btScalar(0.3);       // units per second
constexpr btScalar kSleepTurnSpeed = btScalar(0.3);   // radians per second

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < btScalar(1e-12) && t.getRotation().angle(btQuaternion::getIdentity()) < btScalar(1e-6);
}

btVector3 Factor(RigidBodyConstraints set, RigidBodyConstraints x, RigidBodyConstraints y, RigidBodyConstraints z) {
    return btVector3(HasAll(set, x) ? 0 : 1, HasAll(set, y) ? 0 : 1, HasAll(set, z) ? 0 : 1);
}

}  // namespace

BodyImpl::BodyImpl(RigidBody& owner) : owner(owner) {
    btRigidBody::btRigidBodyConstructionInfo info(owner.mass(), nullptr, &empty, btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&tag);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Slower than this for Bullet's two seconds counts as at rest: a box settled in a curved tube
    // still trembles at about a tenth of a unit per second, a sliding one goes faster.
    body->setSleepingThresholds(kSleepSpeed, kSleepTurnSpeed);
    tag.body = this;
    tag.dynamic = true;
    ApplyMass();
}

BodyImpl::~BodyImpl() { body->setCollisionShape(&empty); }

void BodyImpl::Rebuild() {
    std::sort(solids.begin(), solids.end(), [](const ColliderImpl* a, const ColliderImpl* b) { return a->key < b->key; });
    children.clear();
    for (ColliderImpl* c : solids)
        if (c->build.shape) children.push_back(c);

    std::unique_ptr<btCompoundShape> next;
    btCollisionShape* shape = &empty;
    tag.collider = nullptr;
    if (children.size() == 1 && IsIdentity(children[0]->localPose)) {
        shape = children[0]->build.shape.get();
        tag.collider = children[0];
    } else if (!children.empty()) {
        next = std::make_unique<btCompoundShape>(false, static_cast<int>(children.size()));
        for (ColliderImpl* c : children) next->addChildShape(c->localPose, c->build.shape.get());
        shape = next.get();
    }
    body->setCollisionShape(shape);
    compound = std::move(next);

    innerRadius = 0.5f;
    if (!children.empty()) {
        innerRadius = children[0]->build.innerRadius;
        for (const ColliderImpl* c : children) innerRadius = std::min(innerRadius, c->build.innerRadius);
    }
    ApplyMass();
    ApplyContinuous();
}

void BodyImpl::ApplyMass() {
    int flags = body->getCollisionFlags();
    if (owner.isKinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks a body static; a kinematic one must stay in the moving list.
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
    } else {
        const btScalar mass = owner.mass();
        // A body without colliders still turns: treat it as a half-unit ball.
        btVector3 inertia(mass * btScalar(0.1), mass * btScalar(0.1), mass * btScalar(0.1));
        if (!children.empty()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    tag.dynamic = !owner.isKinematic();
    ApplyConstraints();
    ApplySleep();
}

void BodyImpl::ApplyGravity(const btVector3& worldGravity) {
    const bool on = owner.useGravity() && !owner.isKinematic();
    const int flags = body->getFlags();
    if (on) {
        body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(worldGravity);
    } else {
        body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

void BodyImpl::ApplyConstraints() {
    using C = RigidBodyConstraints;
    const C set = owner.constraints();
    const btVector3 linear = Factor(set, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    const btVector3 angular = Factor(set, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    body->setLinearFactor(linear);
    body->setAngularFactor(angular);
    body->setLinearVelocity(body->getLinearVelocity() * linear);
    body->setAngularVelocity(body->getAngularVelocity() * angular);
    ApplyGyroscopic();
}

void BodyImpl::ApplyGyroscopic() {
    // Bullet's gyroscopic term is a Newton solve per body per step; it is nothing for a body that
    // cannot turn (a rider) and for one that turns alike about every axis (a ball, a crate),
    // where only rounding was left of it.
    const bool turns = body->getAngularFactor() != btVector3(0, 0, 0);
    const btVector3 inertia = body->getLocalInertia();
    const bool alike = inertia.x() == inertia.y() && inertia.y() == inertia.z();
    const int flags = body->getFlags();
    if (turns && !alike) body->setFlags(flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else body->setFlags(flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void BodyImpl::ApplyContinuous() {
    // Bullet's own continuous detection stays off: the world clamps fast motion itself.
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
    if (owner.continuousCollision() && innerRadius > 0) {
        // Sweep whenever a step moves the body by more than half its smallest collider, with a
        // sphere a little smaller than it, so its resting contacts are not in the way.
        sweepThreshold = innerRadius * btScalar(0.5);
        sweepRadius = innerRadius * btScalar(0.9);
    } else {
        sweepThreshold = 0;
        sweepRadius = 0;
    }
}

void BodyImpl::ApplySleep() {
    if (world) world->SettleWakes(*this);
    if (!owner.canSleep() || owner.isKinematic()) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
}

void BodyImpl::Wake() {
    if (body->getActivationState() != DISABLE_DEACTIVATION) body->activate(true);
}

bool BodyImpl::Sleeping() {
    if (world) world->SettleWakes(*this);
    return body->getActivationState() == ISLAND_SLEEPING;
}

ColliderImpl* BodyImpl::ColliderAt(int childIndex) const {
    if (!compound) return tag.collider;
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= children.size()) return nullptr;
    return children[static_cast<std::size_t>(childIndex)];
}

}  // namespace PhysicsDetail
