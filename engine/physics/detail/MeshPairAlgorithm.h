#pragma once
// The shell our own convex-against-mesh algorithms share: the pair's one manifold, which of the
// two bodies is the mesh, and when a pair goes Bullet's own way instead (a query wanting closest
// points, a shape the algorithm does not meet itself).
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace PhysicsDetail {

class MeshPairAlgorithm : public btConvexConcaveCollisionAlgorithm {
protected:
    MeshPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped)
        : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped), swapped_(swapped) {
        // The manifold Bullet's algorithm made for the pair; the array keeps its room between calls.
        thread_local btManifoldArray manifolds;
        manifolds.resize(0);
        getAllContactManifolds(manifolds);
        if (manifolds.size() == 1) manifold_ = manifolds[0];
    }

    // The convex body of shape `convexType` and the mesh of a pair this algorithm meets itself;
    // false when the pair goes Bullet's own way.
    bool MeetsItself(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                     const btManifoldResult* result, int convexType, const btCollisionObjectWrapper*& convex,
                     const btCollisionObjectWrapper*& mesh) const {
        convex = swapped_ ? body1 : body0;
        mesh = swapped_ ? body0 : body1;
        return manifold_ && result->m_closestPointDistanceThreshold <= 0 &&
               convex->getCollisionShape()->getShapeType() == convexType && mesh->getCollisionShape()->isConcave();
    }

    btPersistentManifold* manifold_ = nullptr;

private:
    bool swapped_;
};

}  // namespace PhysicsDetail
