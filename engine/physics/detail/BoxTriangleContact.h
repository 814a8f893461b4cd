#pragma once
// Where a box touches one triangle, in closed form: Bullet's general convex search (GJK, then
// EPA while they overlap) costs thousands of instructions per pair and finds one point; a box
// and a triangle have thirteen separating axes and flat faces, so the axis of least overlap and
// up to four points follow from a few projections and a polygon clip.
//
// Everything is in the box's own space: its centre at the origin, its faces across the axes.
#include "engine/core/Math.h"

namespace PhysicsDetail {

struct BoxTriangleContact {
    static constexpr int kMaxPoints = 4;
    Vec3 normal{0.0f};  // unit, from the triangle toward the box: the way the box is pushed out
    int count = 0;
    Vec3 points[kMaxPoints]{};  // on the triangle
    // From each point along the normal to the box's surface; negative while they overlap.
    float separations[kMaxPoints]{};
};

// The touch of the box with half extents `half` and the triangle `tri`, with the points no
// further apart than `reach` (so a resting box keeps its contacts from step to step). False,
// with no point, when the two are further apart than that.
bool BoxTriangleTouch(Vec3 half, const Vec3 (&tri)[3], float reach, BoxTriangleContact& out);

// Which of `count` points (with their separations) to keep when only four fit, as a manifold
// would keep them: the deepest, then the ones that spread furthest around it across `normal`.
// Writes their indices to `picked` and returns how many (all of them when four or fewer).
int SpreadPoints(const Vec3* points, const float* separations, int count, Vec3 normal,
                 int (&picked)[BoxTriangleContact::kMaxPoints]);

}  // namespace PhysicsDetail
