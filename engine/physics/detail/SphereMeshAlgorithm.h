#pragma once
// A sphere (a rider) against a triangle mesh (the tube). Bullet's convex-against-mesh algorithm
// asks the dispatcher for a new sphere-triangle algorithm for every triangle near the sphere,
// runs it and throws it away; this one runs the same sphere-triangle test on each triangle
// directly, so the contacts are the ones Bullet makes, without the per-triangle set-up.
// Anything else (a query wanting closest points, another shape) goes Bullet's own way.
#include "engine/physics/detail/MeshPairAlgorithm.h"

namespace PhysicsDetail {

class SphereMeshAlgorithm final : public MeshPairAlgorithm {
public:
    SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // For a pair whose sphere comes first, or second when `swapped`.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    // Whether one fits the dispatcher's pool of algorithms (else each would take the heap).
    static bool FitsPool(int elementSize) { return sizeof(SphereMeshAlgorithm) <= static_cast<std::size_t>(elementSize); }
};

}  // namespace PhysicsDetail
