/*
 * Turns the touch between a box and one mesh triangle into contacts in a Bullet manifold. The
 * create function builds the algorithm in the dispatcher's memory, processCollision takes shapes
 * and poses out of the wrappers, and AddBoxTriangleContacts moves the triangle into the box's
 * space, runs the closed-form test there and carries its points back to world space.
 */
#include "engine/physics/detail/BoxTriangleAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "engine/physics/detail/BoxTriangleContact.h"
#include "engine/physics/detail/Convert.h"

namespace PhysicsDetail {

void AddBoxTriangleContacts(const btVector3& half, const btTransform& box, const btVector3& a, const btVector3& b,
                            const btVector3& c, btScalar margin, btManifoldResult& result) {
    const Vec3 tri[3] = {ToVec3(box.invXform(a)), ToVec3(box.invXform(b)), ToVec3(box.invXform(c))};
    // The test measures to the bare triangle, so the margin widens the reach: with a threshold of
    // 0.02 and a margin of 0.04, a point 0.05 away is still found and goes in at 0.01.
    const btScalar reach = result.getPersistentManifold()->getContactBreakingThreshold() + margin;
    BoxTriangleContact touch;
    if (!BoxTriangleTouch(ToVec3(half), tri, reach, touch)) return;
    const btVector3 normal = box.getBasis() * ToBt(touch.normal);
    for (int i = 0; i < touch.count; ++i)
        result.addContactPoint(normal, box * ToBt(touch.points[i]) + normal * margin, touch.separations[i] - margin);
}

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* box,
                                            const btCollisionObjectWrapper* triangle, const btDispatcherInfo& info,
                                            btManifoldResult* result) {
    // Without a manifold there is no breaking threshold to read further on, so that case has to
    // leave here too.
    if (!result->getPersistentManifold() || result->m_closestPointDistanceThreshold > 0) {
        btConvexConvexAlgorithm::processCollision(box, triangle, info, result);
        return;
    }
    const auto* boxShape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto* tri = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btTransform& mesh = triangle->getWorldTransform();
    AddBoxTriangleContacts(boxShape->getHalfExtentsWithMargin(), box->getWorldTransform(), mesh * tri->m_vertices1[0],
                           mesh * tri->m_vertices1[1], mesh * tri->m_vertices1[2], tri->getMargin(), *result);
}

btCollisionAlgorithm* BoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    static_assert(sizeof(BoxTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm),
                  "the dispatcher's pool holds algorithms of Bullet's sizes");
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    // The settings are read through a reference at each creation, so the create function behind
    // `like` must outlive this one.
    return new (memory) BoxTriangleAlgorithm(ci.m_manifold, ci, body0, body1, like.m_pdSolver,
                                             like.m_numPerturbationIterations,
                                             like.m_minimumPointsPerturbationThreshold);
}

}  // namespace PhysicsDetail
