#pragma once
// The broadphase entries whose boxes overlap a box, for the short casts and sweeps made every
// step (floor casts, motion sweeps, a rider's look overhead). Bullet's own ray walk tests the ray
// against every node's box, grown by the cast's extent; one box around the whole cast culls about
// as well for a short or axis-aligned cast, for a fraction of the work.
#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

// Offers `visitor` the entries of `broadphase` (a btDbvtBroadphase) whose boxes overlap lo-hi, in
// the order Bullet's ray walk would offer them (the moving set first, the second child first).
// `stack` is the walk's, kept by the caller so no walk takes the heap. False once the visitor
// wants no more.
bool VisitOverlapping(const btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                      btBroadphaseAabbCallback& visitor, btAlignedObjectArray<const btDbvtNode*>& stack);

// Room for the walk of any level's tree.
void ReserveWalk(btAlignedObjectArray<const btDbvtNode*>& stack);

}  // namespace PhysicsDetail
