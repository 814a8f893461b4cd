#include "engine/physics/detail/SphereTriangleContact.h"

namespace PhysicsDetail {
namespace {

// The squared distance from `p` to the segment, and its nearest point there.
btScalar SegmentSqrDistance(const btVector3& from, const btVector3& to, const btVector3& p, btVector3& nearest) {
    btVector3 diff = p - from;
    const btVector3 v = to - from;
    btScalar t = v.dot(diff);
    if (t > 0) {
        const btScalar dotVV = v.dot(v);
        if (t < dotVV) {
            t /= dotVV;
            diff -= t * v;
        } else {
            t = 1;
            diff -= v;
        }
    } else {
        t = 0;
    }
    nearest = from + t * v;
    return diff.dot(diff);
}

// Whether `p` lies over the triangle, seen along `normal`.
bool OverFace(const btVector3& p, const btVector3* tri, const btVector3& normal) {
    const btScalar r1 = (tri[1] - tri[0]).cross(normal).dot(p - tri[0]);
    const btScalar r2 = (tri[2] - tri[1]).cross(normal).dot(p - tri[1]);
    const btScalar r3 = (tri[0] - tri[2]).cross(normal).dot(p - tri[2]);
    return (r1 > 0 && r2 > 0 && r3 > 0) || (r1 <= 0 && r2 <= 0 && r3 <= 0);
}

// The first look is made with the unnormalised normal; this much slack keeps it from turning
// away a triangle the exact test would keep, whatever the rounding.
constexpr btScalar kSlack = btScalar(1.001);

// A first look without square roots. The triangle lies in its plane on the inner side of each
// edge, so a centre further than `reach` from the plane, or from the half-plane inside an edge,
// is further than that from the whole triangle. `normal` is unnormalised, `l2` its squared
// length, `rough` the centre's height over the plane times its length.
bool PlainlyOutOfReach(const btVector3& centre, const btVector3* tri, const btVector3& normal, btScalar l2,
                       btScalar rough, btScalar reach) {
    const btScalar rough2 = rough * rough;
    const btScalar limit = reach * reach * kSlack * l2;
    if (rough2 > limit) return true;
    for (int i = 0; i < 3; ++i) {
        const btVector3 edge = tri[(i + 1) % 3] - tri[i];
        // How far out past the edge, times the lengths of the edge and of the normal.
        const btScalar out = edge.cross(normal).dot(centre - tri[i]);
        if (out <= 0) continue;
        const btScalar edge2 = edge.length2();
        if (rough2 * edge2 + out * out > limit * edge2) return true;
    }
    return false;
}

}  // namespace

bool SphereTriangleTouch(const btVector3& centre, btScalar radius, const btVector3* tri, btScalar threshold,
                         SphereTriangleHit& hit) {
    const btScalar reach = radius + threshold;
    btVector3 normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
    const btScalar l2 = normal.length2();
    if (!(l2 >= SIMD_EPSILON * SIMD_EPSILON)) return false;
    const btVector3 p1ToCentre = centre - tri[0];
    if (PlainlyOutOfReach(centre, tri, normal, l2, p1ToCentre.dot(normal), reach)) return false;

    normal /= btSqrt(l2);
    btScalar distanceFromPlane = p1ToCentre.dot(normal);
    if (distanceFromPlane < btScalar(0.)) {
        // the triangle faces the other way
        distanceFromPlane *= btScalar(-1.);
        normal *= btScalar(-1.);
    }
    if (!(distanceFromPlane < reach)) return false;

    btVector3 contactPoint;
    if (OverFace(centre, tri, normal)) {
        contactPoint = centre - normal * distanceFromPlane;
    } else {
        // Could be inside one of the capsules round the edges: the nearest of them.
        btScalar minDistSqr = reach * reach;
        bool near = false;
        for (int i = 0; i < 3; ++i) {
            btVector3 nearestOnEdge;
            const btScalar distanceSqr = SegmentSqrDistance(tri[i], tri[(i + 1) % 3], centre, nearestOnEdge);
            if (distanceSqr < minDistSqr) {
                minDistSqr = distanceSqr;
                near = true;
                contactPoint = nearestOnEdge;
            }
        }
        if (!near) return false;
    }

    const btVector3 contactToCentre = centre - contactPoint;
    const btScalar distanceSqr = contactToCentre.length2();
    if (!(distanceSqr < reach * reach)) return false;
    if (distanceSqr > SIMD_EPSILON) {
        const btScalar distance = btSqrt(distanceSqr);
        hit.normal = contactToCentre;
        hit.normal.normalize();
        hit.point = contactPoint;
        hit.depth = -(radius - distance);
    } else {
        hit.normal = normal;
        hit.point = contactPoint;
        hit.depth = -radius;
    }
    return true;
}

}  // namespace PhysicsDetail
