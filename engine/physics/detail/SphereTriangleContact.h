#pragma once
// Where a sphere touches one triangle, as Bullet's sphere-triangle detector finds it: the same
// arithmetic in the same order, so the very point, normal and depth, but inline and without the
// detector's calls through the triangle shape. A first look at the triangle's plane and edges,
// made without a square root, turns away the triangles plainly out of reach: most of those a
// rider's box meets in a tube are its floor triangle's neighbours.
#include <LinearMath/btVector3.h>

namespace PhysicsDetail {

struct SphereTriangleHit {
    btVector3 point;   // on the triangle
    btVector3 normal;  // unit, from the triangle toward the sphere's centre
    btScalar depth;    // the gap from the point to the sphere's surface; negative while they overlap
};

// The touch of the sphere at `centre` with the triangle `tri` (three corners, both in one space) when the gap is
// under `threshold`; false otherwise.
bool SphereTriangleTouch(const btVector3& centre, btScalar radius, const btVector3* tri, btScalar threshold,
                         SphereTriangleHit& hit);

}  // namespace PhysicsDetail
