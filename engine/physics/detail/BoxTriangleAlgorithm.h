#pragma once
// Box against one triangle of a mesh. Bullet runs its general GJK search for every triangle whose
// box overlaps the box's world-aligned bounds; a box tilted in a curved tube overlaps many that
// lie far from it (the tube's sides, the floor beyond its corners). This algorithm first tests
// the separating axes of the two and leaves out the triangles further apart than the contact
// distance: GJK would have found nothing there, so the contacts are the ones Bullet's own
// algorithm makes.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace PhysicsDetail {

class BoxTriangleAlgorithm final : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // Makes these with the settings of the configuration's own box-triangle algorithm.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like) : like(like) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        const btConvexConvexAlgorithm::CreateFunc& like;
    };
};

// True when the box (half extents `half`, pose `box`) and the triangle `a b c` (in world space)
// are more than `distance` apart along one of their separating axes: the box's three, the
// triangle's normal, or one across a box edge and a triangle edge.
bool BoxTriangleApart(const btVector3& half, const btTransform& box, const btVector3& a, const btVector3& b,
                      const btVector3& c, btScalar distance);

}  // namespace PhysicsDetail
