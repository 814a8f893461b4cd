#include "engine/physics/detail/SphereMeshAlgorithm.h"

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/detail/MeshTriangles.h"

namespace PhysicsDetail {
namespace {

// Each triangle the mesh finds near the sphere, tested as Bullet's sphere-triangle algorithm
// would: the same wrapper, the same shape identifiers, the same detector and manifold.
struct SphereTriangles final : btTriangleCallback {
    const btCollisionObjectWrapper* sphereWrap = nullptr;
    const btCollisionObjectWrapper* meshWrap = nullptr;
    btManifoldResult* result = nullptr;
    btPersistentManifold* manifold = nullptr;
    btIDebugDraw* debugDraw = nullptr;
    btScalar margin = 0;
    btVector3 lo, hi;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        if (!TestTriangleAgainstAabb2(triangle, lo, hi)) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(margin);
        btCollisionObjectWrapper wrap(meshWrap, &shape, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(),
                                      partId, triangleIndex);
        const bool meshFirst = result->getBody0Internal() == meshWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept;
        if (meshFirst) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&wrap);
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&wrap);
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        result->setPersistentManifold(manifold);
        auto* sphere = static_cast<btSphereShape*>(const_cast<btCollisionShape*>(sphereWrap->getCollisionShape()));
        SphereTriangleDetector detector(sphere, &shape,
                                        manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
        input.m_transformA = sphereWrap->getWorldTransform();
        input.m_transformB = wrap.getWorldTransform();
        detector.getClosestPoints(input, *result, debugDraw, false);
        if (meshFirst) result->setBody0Wrap(kept);
        else result->setBody1Wrap(kept);
    }
};

}  // namespace

SphereMeshAlgorithm::SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped), swapped_(swapped) {
    // The manifold Bullet's algorithm made for the pair; the array keeps its room between calls.
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    getAllContactManifolds(manifolds);
    if (manifolds.size() == 1) manifold_ = manifolds[0];
}

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                           btManifoldResult* result) {
    const btCollisionObjectWrapper* sphereWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* meshWrap = swapped_ ? body0 : body1;
    if (!manifold_ || result->m_closestPointDistanceThreshold > 0 ||
        sphereWrap->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        !meshWrap->getCollisionShape()->isConcave()) {
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    SphereTriangles triangles;
    triangles.sphereWrap = sphereWrap;
    triangles.meshWrap = meshWrap;
    triangles.result = result;
    triangles.manifold = manifold_;
    triangles.debugDraw = info.m_debugDraw;
    triangles.margin = mesh->getMargin();
    result->setPersistentManifold(manifold_);
    const btTransform sphereInMesh = meshWrap->getWorldTransform().inverse() * sphereWrap->getWorldTransform();
    sphereWrap->getCollisionShape()->getAabb(sphereInMesh, triangles.lo, triangles.hi);
    const btVector3 extra(triangles.margin, triangles.margin, triangles.margin);
    triangles.hi += extra;
    triangles.lo -= extra;
    manifold_->setBodies(sphereWrap->getCollisionObject(), meshWrap->getCollisionObject());
    if (mesh->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        ForEachTriangle(*static_cast<const btBvhTriangleMeshShape*>(mesh), triangles.lo, triangles.hi,
                        [&triangles](btVector3* triangle, int part, int index) {
                            triangles.processTriangle(triangle, part, index);
                        });
    else
        mesh->processAllTriangles(&triangles, triangles.lo, triangles.hi);
    result->refreshContactPoints();
}

btCollisionAlgorithm* SphereMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                              const btCollisionObjectWrapper* body0,
                                                                              const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
    return new (memory) SphereMeshAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace PhysicsDetail
