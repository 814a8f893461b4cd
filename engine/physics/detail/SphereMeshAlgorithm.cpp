#include "engine/physics/detail/SphereMeshAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/detail/MeshTriangles.h"
#include "engine/physics/detail/SphereTriangleContact.h"

namespace PhysicsDetail {
namespace {

// Each triangle the mesh finds near the sphere, tested as Bullet's sphere-triangle algorithm
// would: the same wrapper, the same shape identifiers, the same test and manifold. The triangle
// shape and its wrapper are set up once a pair and given a triangle's corners and numbers only
// when it touches; the result names the triangle's wrapper for the whole walk.
class SphereTriangles final : public btTriangleCallback {
public:
    SphereTriangles(const btCollisionObjectWrapper* sphereWrap, const btCollisionObjectWrapper* meshWrap,
                    btManifoldResult* result, btPersistentManifold* manifold, btScalar margin,
                    const btVector3& centre, const btVector3& lo, const btVector3& hi)
        : result_(result),
          centre_(centre),
          lo_(lo),
          hi_(hi),
          wrap_(meshWrap, &shape_, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(), 0, 0),
          meshFirst_(result->getBody0Internal() == meshWrap->getCollisionObject()),
          kept_(meshFirst_ ? result->getBody0Wrap() : result->getBody1Wrap()),
          threshold_(manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold),
          radius_(static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius()),
          meshPose_(wrap_.getWorldTransform()) {
        shape_.setMargin(margin);
        if (meshFirst_) result_->setBody0Wrap(&wrap_);
        else result_->setBody1Wrap(&wrap_);
        result_->setPersistentManifold(manifold);
    }
    ~SphereTriangles() override {
        if (meshFirst_) result_->setBody0Wrap(kept_);
        else result_->setBody1Wrap(kept_);
    }
    SphereTriangles(const SphereTriangles&) = delete;
    SphereTriangles& operator=(const SphereTriangles&) = delete;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        if (!TestTriangleAgainstAabb2(triangle, lo_, hi_)) return;
        // What the detector's getClosestPoints does, with the sphere moved into the mesh's space
        // once a pair rather than once a triangle: every triangle of the walk shares that space.
        SphereTriangleHit hit;
        if (!SphereTriangleTouch(centre_, radius_, triangle, threshold_, hit)) return;
        for (int i = 0; i < 3; ++i) shape_.m_vertices1[i] = triangle[i];
        wrap_.m_partId = partId;
        wrap_.m_index = triangleIndex;
        if (meshFirst_) result_->setShapeIdentifiersA(partId, triangleIndex);
        else result_->setShapeIdentifiersB(partId, triangleIndex);
        result_->addContactPoint(meshPose_.getBasis() * hit.normal, meshPose_ * hit.point, hit.depth);
    }

private:
    btManifoldResult* result_;
    btVector3 centre_;  // the sphere's, in the mesh's space
    btVector3 lo_, hi_;
    btTriangleShape shape_;
    btCollisionObjectWrapper wrap_;
    bool meshFirst_;
    const btCollisionObjectWrapper* kept_;
    btScalar threshold_;
    btScalar radius_;
    btTransform meshPose_;
};

}  // namespace

SphereMeshAlgorithm::SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : MeshPairAlgorithm(ci, body0, body1, swapped) {}

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                           btManifoldResult* result) {
    const btCollisionObjectWrapper* sphereWrap = nullptr;
    const btCollisionObjectWrapper* meshWrap = nullptr;
    if (!MeetsItself(body0, body1, result, SPHERE_SHAPE_PROXYTYPE, sphereWrap, meshWrap)) {
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    const btScalar margin = mesh->getMargin();
    result->setPersistentManifold(manifold_);
    // Only the sphere's centre moves into the mesh's space, each the way Bullet moves the whole
    // pose (a sphere's box and the detector read nothing else of it): the box through the
    // inverse pose, the detector's centre as the inverse times the sphere's pose.
    const btTransform& meshPose = meshWrap->getWorldTransform();
    const btVector3& sphereOrigin = sphereWrap->getWorldTransform().getOrigin();
    const btVector3 boxCentre = meshPose.inverse()(sphereOrigin);
    const btVector3 centre = (sphereOrigin - meshPose.getOrigin()) * meshPose.getBasis();
    const btScalar extent = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getMargin();
    btVector3 lo = boxCentre - btVector3(extent, extent, extent);
    btVector3 hi = boxCentre + btVector3(extent, extent, extent);
    const btVector3 extra(margin, margin, margin);
    hi += extra;
    lo -= extra;
    manifold_->setBodies(sphereWrap->getCollisionObject(), meshWrap->getCollisionObject());
    {
        SphereTriangles triangles(sphereWrap, meshWrap, result, manifold_, margin, centre, lo, hi);
        if (mesh->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            ForEachTriangle(*static_cast<const btBvhTriangleMeshShape*>(mesh), lo, hi,
                            [&triangles](btVector3* triangle, int part, int index) {
                                triangles.processTriangle(triangle, part, index);
                            });
        else
            mesh->processAllTriangles(&triangles, lo, hi);
    }
    result->refreshContactPoints();
}

btCollisionAlgorithm* SphereMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                              const btCollisionObjectWrapper* body0,
                                                                              const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
    return new (memory) SphereMeshAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace PhysicsDetail
