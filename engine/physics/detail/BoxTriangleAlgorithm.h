#pragma once
// Box against one triangle of a mesh, in closed form (BoxTriangleContact.h): the axis of least
// overlap and up to four points, where Bullet's general algorithm runs GJK and EPA for one point
// a call. Queries wanting closest points at a distance go Bullet's own way.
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

// The box's contacts with the triangle `a b c` (world space) written into `result`, whose
// manifold's breaking threshold is how far apart a point may be and still be kept. The triangle's
// `margin` thickens it, as Bullet's own algorithm does.
void AddBoxTriangleContacts(const btVector3& half, const btTransform& box, const btVector3& a, const btVector3& b,
                            const btVector3& c, btScalar margin, btManifoldResult& result);

}  // namespace PhysicsDetail
