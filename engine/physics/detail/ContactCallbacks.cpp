#include "engine/physics/detail/ContactCallbacks.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/InnerEdgeContact.h"
#include "engine/physics/detail/WorldImpl.h"

namespace PhysicsDetail::ContactCallbacks {
namespace {

// Below this sliding speed a contact holds with static friction.
constexpr btScalar kRestingSpeed = 0.05f;
constexpr btScalar kMaxFriction = 10.0f;

const ColliderImpl* ColliderOf(const btCollisionObjectWrapper* wrapper) {
    // Leaf shapes (compound children included) carry their collider; a mesh's triangles do not,
    // their object does.
    if (const void* p = wrapper->getCollisionShape()->getUserPointer()) return static_cast<const ColliderImpl*>(p);
    const ObjectTag* tag = ObjectTag::Of(wrapper->getCollisionObject());
    return tag ? tag->collider : nullptr;
}

btVector3 VelocityAt(const btCollisionObjectWrapper* wrapper, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(wrapper->getCollisionObject());
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Bullet turns the normal of an inner-edge contact but leaves the point on the convex side where
// the edge was met, off the sphere's lowest point: the push then spins a rolling ball and it
// bumps. For a sphere, move the point to where the corrected normal meets it.
void MoveSphereContact(btManifoldPoint& cp, const btCollisionObjectWrapper* convex, const btCollisionObjectWrapper* mesh) {
    if (convex->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
    const auto* sphere = static_cast<const btSphereShape*>(convex->getCollisionShape());
    const btVector3& centre = convex->getWorldTransform().getOrigin();
    const btVector3& n = cp.m_normalWorldOnB;
    const btScalar distance = (centre - cp.m_positionWorldOnB).dot(n) - sphere->getRadius();
    cp.m_positionWorldOnA = centre - n * sphere->getRadius();
    cp.m_positionWorldOnB = cp.m_positionWorldOnA - n * distance;
    cp.m_localPointA = convex->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = mesh->getWorldTransform().invXform(cp.m_positionWorldOnB);
    cp.m_distance1 = distance;
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*partId0*/, int /*index0*/,
                    const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // The mesh is always the second object of a convex-against-mesh manifold.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        const btVector3 before = cp.m_normalWorldOnB;
        AdjustInnerEdgeContact(cp, w1, w0, partId1, index1);
        if (cp.m_normalWorldOnB != before) MoveSphereContact(cp, w0, w1);
    }

    const ColliderImpl* a = ColliderOf(w0);
    const ColliderImpl* b = ColliderOf(w1);
    if (!a || !b) return true;
    const PhysicsMaterial& ma = a->owner.material();
    const PhysicsMaterial& mb = b->owner.material();

    const btVector3 relative = VelocityAt(w0, cp.getPositionWorldOnA()) - VelocityAt(w1, cp.getPositionWorldOnB());
    const btVector3 tangential = relative - cp.m_normalWorldOnB * cp.m_normalWorldOnB.dot(relative);
    const bool resting = tangential.length2() < kRestingSpeed * kRestingSpeed;
    const float friction = resting
        ? PhysicsMaterial::Combine(ma.staticFriction, ma.frictionCombine, mb.staticFriction, mb.frictionCombine)
        : PhysicsMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
    cp.m_combinedFriction = std::clamp<btScalar>(friction, 0, kMaxFriction);
    cp.m_combinedRestitution =
        std::max(0.0f, PhysicsMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine));
    return true;
}

bool ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const auto* a = static_cast<const ColliderImpl*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderImpl*>(shape1->getUserPointer());
    if (!a || !b || !a->world) return true;
    return a->world->LayersCollide(a->layer(), b->layer());
}

}  // namespace

void Claim() {
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

void Release() {
    if (gContactAddedCallback == &OnContactAdded) gContactAddedCallback = nullptr;
    if (gCompoundChildShapePairCallback == &ChildPairAllowed) gCompoundChildShapePairCallback = nullptr;
    if (gCompoundCompoundChildShapePairCallback == &ChildPairAllowed) gCompoundCompoundChildShapePairCallback = nullptr;
}

}  // namespace PhysicsDetail::ContactCallbacks
