#pragma once
// Bullet grows the arrays one step works in (islands, the solver's pools, the dispatcher's list
// of manifolds) only when a step needs more than any before it, in the middle of a race.
#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

// Steps `world`, which must be empty, once with a row of `bodies` boxes each pressed against the
// next: one island of that many bodies, as many manifolds and four times as many contact points,
// so the arrays have room for them from then on.
void PresizeStepArrays(btDiscreteDynamicsWorld& world, int bodies);

}  // namespace PhysicsDetail
