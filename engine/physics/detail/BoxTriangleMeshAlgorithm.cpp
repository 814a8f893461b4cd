/*
 * Collides a box with a whole triangle mesh in one pass and writes at most four contacts for the
 * pair. processCollision places the box in the mesh's space and walks the triangles near it; each
 * one that touches leaves candidate points in a fixed buffer on the stack. Once the walk is over,
 * Write picks the points that spread best across all triangles together and adds them to the
 * manifold, which is then refreshed. Pairs that MeetsItself turns down go to Bullet's own
 * algorithm.
 */
#include "engine/physics/detail/BoxTriangleMeshAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/detail/BoxTriangleContact.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/MeshTriangles.h"

namespace PhysicsDetail {
namespace {

// Points from every triangle the box reaches, in the box's space; the four kept go to the
// manifold through the triangle they came from, so the contact callbacks (inner-edge smoothing
// among them) see that triangle as they would under Bullet's own algorithm.
struct BoxTriangles final : btTriangleCallback {
    // A box among a tube's triangles reaches a few dozen points; past this the shallowest go.
    static constexpr int kCapacity = 48;

    btTransform boxInMesh;  // the box's pose in the mesh's space
    Vec3 half{0.0f};
    float reach = 0;
    btScalar margin = 0;
    // The box's bounds in the mesh's space, already widened by `reach`.
    btVector3 lo, hi;

    struct Candidate {
        Vec3 normal;  // box space
        // Left in mesh space because Write wraps the triangle with the mesh's world transform,
        // which would otherwise be applied to the wrong coordinates.
        btVector3 triangle[3];  // mesh space
        int part, index;
    };
    Vec3 points[kCapacity];
    float separations[kCapacity];
    Candidate candidates[kCapacity];
    int count = 0;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        // Rejects by bounds while still in mesh space, before paying for three transforms and the
        // axis tests.
        if (!TestTriangleAgainstAabb2(triangle, lo, hi)) return;
        const Vec3 tri[3] = {ToVec3(boxInMesh.invXform(triangle[0])), ToVec3(boxInMesh.invXform(triangle[1])),
                             ToVec3(boxInMesh.invXform(triangle[2]))};
        BoxTriangleContact touch;
        if (!BoxTriangleTouch(half, tri, reach, touch)) return;
        for (int i = 0; i < touch.count; ++i) {
            // Measured from the thickened triangle. A touch is nearer than `reach`, which includes
            // the margin, so what is stored stays below the breaking threshold.
            const float separation = touch.separations[i] - margin;
            int slot = count;
            // With the buffer full, a new point must be deeper than the shallowest one held, whose
            // slot it takes. If that one is at 0.01, a point at 0.015 is dropped and one at -0.002
            // replaces it.
            if (count == kCapacity) {
                slot = 0;
                for (int k = 1; k < count; ++k)
                    if (separations[k] > separations[slot]) slot = k;
                if (separations[slot] <= separation) continue;
            } else {
                ++count;
            }
            points[slot] = touch.points[i] + touch.normal * margin;
            separations[slot] = separation;
            candidates[slot] = {touch.normal, {triangle[0], triangle[1], triangle[2]}, partId, triangleIndex};
        }
    }

    // The deepest point and those spread furthest around it, through the triangles they came from.
    void Write(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* meshWrap,
               btManifoldResult& result) const {
        if (count == 0) return;
        int deepest = 0;
        for (int i = 1; i < count; ++i)
            if (separations[i] < separations[deepest]) deepest = i;
        int picked[BoxTriangleContact::kMaxPoints];
        // The deepest point's normal only sets the plane in which spread is judged; each contact
        // still goes in with its own triangle's normal.
        const int n = SpreadPoints(points, separations, count, candidates[deepest].normal, picked);
        const btTransform& box = boxWrap->getWorldTransform();
        const bool meshFirst = result.getBody0Internal() == meshWrap->getCollisionObject();
        // `wrap` below dies with each pass of the loop, so the result's own wrapper is remembered
        // here and put back at the end; otherwise the result would keep a dangling pointer.
        const btCollisionObjectWrapper* kept = meshFirst ? result.getBody0Wrap() : result.getBody1Wrap();
        for (int k = 0; k < n; ++k) {
            const int i = picked[k];
            const Candidate& c = candidates[i];
            btTriangleShape shape(c.triangle[0], c.triangle[1], c.triangle[2]);
            shape.setMargin(margin);
            btCollisionObjectWrapper wrap(meshWrap, &shape, meshWrap->getCollisionObject(),
                                          meshWrap->getWorldTransform(), c.part, c.index);
            // The triangle's wrapper and its part and index must go in on the mesh's side of the
            // result, whichever side that is, before the point is added.
            if (meshFirst) {
                result.setBody0Wrap(&wrap);
                result.setShapeIdentifiersA(c.part, c.index);
            } else {
                result.setBody1Wrap(&wrap);
                result.setShapeIdentifiersB(c.part, c.index);
            }
            result.addContactPoint(box.getBasis() * ToBt(c.normal), box * ToBt(points[i]), separations[i]);
        }
        if (meshFirst) result.setBody0Wrap(kept);
        else result.setBody1Wrap(kept);
    }
};

}  // namespace

BoxTriangleMeshAlgorithm::BoxTriangleMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1, bool swapped)
    : MeshPairAlgorithm(ci, body0, body1, swapped) {}

void BoxTriangleMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                btManifoldResult* result) {
    const btCollisionObjectWrapper* boxWrap = nullptr;
    const btCollisionObjectWrapper* meshWrap = nullptr;
    if (!MeetsItself(body0, body1, result, BOX_SHAPE_PROXYTYPE, boxWrap, meshWrap)) {
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    BoxTriangles triangles;
    triangles.boxInMesh = meshWrap->getWorldTransform().inverseTimes(boxWrap->getWorldTransform());
    // The box's margin is already inside these half extents, so only the mesh's margin is handled
    // separately.
    triangles.half = ToVec3(box->getHalfExtentsWithMargin());
    triangles.margin = mesh->getMargin();
    // Points this far apart are kept, so triangles this far beyond the box are walked too.
    triangles.reach = manifold_->getContactBreakingThreshold() + triangles.margin;
    box->getAabb(triangles.boxInMesh, triangles.lo, triangles.hi);
    const btVector3 extra(triangles.reach, triangles.reach, triangles.reach);
    triangles.lo -= extra;
    triangles.hi += extra;
    result->setPersistentManifold(manifold_);
    // The box goes first whatever order the pair came in. Bullet takes a contact's normal as
    // pointing from the manifold's second body to its first, and the normals here point from the
    // mesh toward the box.
    manifold_->setBodies(boxWrap->getCollisionObject(), meshWrap->getCollisionObject());
    // A BVH mesh is walked through ForEachTriangle, which takes the callback as a lambda; other
    // concave shapes use Bullet's virtual callback. Both end in the same processTriangle.
    if (mesh->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        ForEachTriangle(*static_cast<const btBvhTriangleMeshShape*>(mesh), triangles.lo, triangles.hi,
                        [&triangles](btVector3* triangle, int part, int index) {
                            triangles.processTriangle(triangle, part, index);
                        });
    else
        mesh->processAllTriangles(&triangles, triangles.lo, triangles.hi);
    triangles.Write(boxWrap, meshWrap, *result);
    // Runs even when no triangle was touched, so that contacts from earlier steps are dropped once
    // the bodies have moved apart.
    result->refreshContactPoints();
}

btCollisionAlgorithm* BoxTriangleMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleMeshAlgorithm));
    return new (memory) BoxTriangleMeshAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace PhysicsDetail
