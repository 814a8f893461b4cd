#include "engine/physics/detail/BoxTriangleAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace PhysicsDetail {
namespace {

// GJK's distances are close, not exact: a triangle only this much beyond the contact distance
// still goes to it.
constexpr btScalar kSlack = btScalar(0.005);

bool Apart(btScalar lo, btScalar hi, btScalar extent) { return lo > extent || hi < -extent; }

}  // namespace

bool BoxTriangleApart(const btVector3& half, const btTransform& box, const btVector3& a, const btVector3& b,
                      const btVector3& c, btScalar distance) {
    // In the box's space its own axes are the coordinate axes.
    const btVector3 p = box.invXform(a), q = box.invXform(b), r = box.invXform(c);
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar lo = btMin(p[axis], btMin(q[axis], r[axis]));
        const btScalar hi = btMax(p[axis], btMax(q[axis], r[axis]));
        if (Apart(lo, hi, half[axis] + distance)) return true;
    }
    const btVector3 normal = (q - p).cross(r - p);
    const btScalar length = normal.length();
    if (length <= SIMD_EPSILON) return false;  // a sliver: no normal worth testing
    const btVector3 n = normal / length;
    const btScalar offset = n.dot(p);  // the plane from the box's centre
    if (btFabs(offset) > half.dot(n.absolute()) + distance) return true;
    // Across each pair of a box edge and a triangle edge; the axes are not unit, so the
    // distance scales with their length.
    const btVector3 edges[3] = {q - p, r - q, p - r};
    for (int axis = 0; axis < 3; ++axis) {
        btVector3 unit(0, 0, 0);
        unit[axis] = 1;
        for (const btVector3& edge : edges) {
            const btVector3 across = unit.cross(edge);
            const btScalar length2 = across.length2();
            if (length2 <= SIMD_EPSILON) continue;  // parallel: the face axes covered it
            const btScalar a = across.dot(p), b = across.dot(q), c = across.dot(r);
            const btScalar extent = half.dot(across.absolute()) + distance * btSqrt(length2);
            if (Apart(btMin(a, btMin(b, c)), btMax(a, btMax(b, c)), extent)) return true;
        }
    }
    return false;
}

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* box,
                                            const btCollisionObjectWrapper* triangle, const btDispatcherInfo& info,
                                            btManifoldResult* result) {
    const auto* boxShape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto* tri = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btPersistentManifold* manifold = result->getPersistentManifold();
    if (manifold && result->m_closestPointDistanceThreshold <= 0) {
        // Contacts further apart than the manifold keeps are dropped as they are made.
        const btScalar distance = manifold->getContactBreakingThreshold() + tri->getMargin() + kSlack;
        const btTransform& mesh = triangle->getWorldTransform();
        if (BoxTriangleApart(boxShape->getHalfExtentsWithMargin(), box->getWorldTransform(), mesh * tri->m_vertices1[0],
                             mesh * tri->m_vertices1[1], mesh * tri->m_vertices1[2], distance))
            return;
    }
    btConvexConvexAlgorithm::processCollision(box, triangle, info, result);
}

btCollisionAlgorithm* BoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    static_assert(sizeof(BoxTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm),
                  "the dispatcher's pool holds algorithms of Bullet's sizes");
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    return new (memory) BoxTriangleAlgorithm(ci.m_manifold, ci, body0, body1, like.m_pdSolver,
                                             like.m_numPerturbationIterations,
                                             like.m_minimumPointsPerturbationThreshold);
}

}  // namespace PhysicsDetail
