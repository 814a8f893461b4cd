/*
 * Corrects a contact on a mesh triangle so that a body crossing an edge between two triangles is
 * not pushed by that edge. The triangle is looked up in the mesh's edge map and the nearest
 * smoothed edge is found; the contact is then left alone, given the triangle's normal, or handed
 * to Bullet. It is changed in place, with its normal, world point and local point kept in step.
 */
#include "engine/physics/detail/InnerEdgeContact.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace PhysicsDetail {
namespace {

// Bullet's nearest point of a segment, step for step.
btVector3 NearestOnSegment(const btVector3& point, const btVector3& line0, const btVector3& line1) {
    const btVector3 lineDelta = line1 - line0;
    // A segment of no length would divide by zero below, so its start stands for the whole.
    if (lineDelta.fuzzyZero()) return line0;
    btScalar delta = (point - line0).dot(lineDelta) / (lineDelta).dot(lineDelta);
    if (delta < 0) delta = 0;
    else if (delta > 1) delta = 1;
    return line0 + lineDelta * delta;
}

}  // namespace

void AdjustInnerEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* triangle,
                            const btCollisionObjectWrapper* other, int partId, int index) {
    const btCollisionShape* whole = triangle->getCollisionObject()->getCollisionShape();
    if (triangle->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE ||
        whole->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        btAdjustInternalEdgeContacts(cp, triangle, other, partId, index);
        return;
    }
    const btTriangleInfoMap* map = static_cast<const btBvhTriangleMeshShape*>(whole)->getTriangleInfoMap();
    if (!map) return;
    // The key must pack part and index as Bullet does when it fills the map, or the lookup misses
    // or finds another triangle.
    const btTriangleInfo* info = map->find(btHashInt((partId << (31 - MAX_NUM_PARTS_IN_BITS)) | index));
    if (!info) return;

    const auto* shape = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btVector3* v = shape->m_vertices1;
    btVector3 triNormal;
    shape->calcNormal(triNormal);
    const btVector3 contact = cp.m_localPointB;
    const btMatrix3x3& basis = triangle->getWorldTransform().getBasis();
    btVector3 localNormal = basis.transpose() * cp.m_normalWorldOnB;
    localNormal.normalize();

    // The nearest of the edges the map smooths; the first of equals.
    const btScalar angles[3] = {info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle};
    int best = -1;
    btScalar bestDistance = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        // An edge Bullet set no angle for stays at a full turn, also the default threshold, so the
        // strict test skips it.
        if (!(btFabs(angles[i]) < map->m_maxEdgeAngleThreshold)) continue;
        const btScalar distance = (contact - NearestOnSegment(contact, v[i], v[(i + 1) % 3])).length();
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0 || !(bestDistance < map->m_edgeDistanceThreshold)) return;  // on the face: as it is
    if (angles[best] != btScalar(0)) {
        btAdjustInternalEdgeContacts(cp, triangle, other, partId, index);
        return;
    }
    // Nearest a flat edge: the triangle's normal, unless it faces away from the contact's.
    if (triNormal.dot(localNormal) < 0) return;
    cp.m_normalWorldOnB = basis * triNormal;
    // The mesh's point is rebuilt from the other body's so the distance holds along the new
    // normal: at -0.01 it lies 0.01 from A in the normal's direction.
    cp.m_positionWorldOnB = cp.m_positionWorldOnA - cp.m_normalWorldOnB * cp.m_distance1;
    cp.m_localPointB = triangle->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

}  // namespace PhysicsDetail
