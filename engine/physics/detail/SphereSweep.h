#pragma once
// Sweeps a sphere against the triangles of a mesh, in closed form. Bullet's general convex cast
// runs an iterative GJK search per triangle; the floor casts riders make every frame only need
// a sphere, so they take this path instead (no allocation, a few dot products per triangle).
#include <btBulletCollisionCommon.h>

namespace PhysicsDetail {

struct SphereSweepHit {
    btScalar t = 0;        // distance along the unit direction
    btVector3 point;       // on the triangle
    btVector3 normal;      // unit, from the triangle toward the sphere's centre
    int triangle = -1;
};

// The first touch of a sphere of `radius` moving from `origin` along unit `direction` for at
// most `maxT`, against the mesh in its own (local) space. A sphere already touching a triangle
// at the origin hits at t = 0, unless `skipTouching`: then the triangles it starts in are passed
// over (resting contacts are the solver's business, a motion sweep only wants what lies ahead).
// A touch whose normal's dot product with `direction` is `grazing` or more is passed over too
// (1, the default, keeps every touch). Returns false when nothing is met.
bool SweepSphereMesh(const btBvhTriangleMeshShape& mesh, const btVector3& origin, const btVector3& direction,
                     btScalar radius, btScalar maxT, SphereSweepHit& hit, bool skipTouching = false,
                     btScalar grazing = 1);

}  // namespace PhysicsDetail
