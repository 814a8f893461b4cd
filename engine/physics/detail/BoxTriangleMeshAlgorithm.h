#pragma once
// A box against a triangle mesh (the track). Bullet's convex-against-mesh algorithm makes, runs
// and throws away a box-triangle algorithm for every triangle near the box, and each adds its
// points to the pair's one manifold, which keeps four. This one walks the same triangles, meets
// each in closed form (BoxTriangleContact.h) and writes only the four points the manifold would
// keep of them all: the deepest and the ones spread furthest around it.
// Anything else (a query wanting closest points, another shape) goes Bullet's own way.
#include "engine/physics/detail/MeshPairAlgorithm.h"

namespace PhysicsDetail {

class BoxTriangleMeshAlgorithm final : public MeshPairAlgorithm {
public:
    BoxTriangleMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                             const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // For a pair whose box comes first, or second when `swapped`.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    // Whether one fits the dispatcher's pool of algorithms (else each would take the heap).
    static bool FitsPool(int elementSize) {
        return sizeof(BoxTriangleMeshAlgorithm) <= static_cast<std::size_t>(elementSize);
    }
};

}  // namespace PhysicsDetail
