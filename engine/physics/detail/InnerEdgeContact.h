#pragma once
// Bullet's inner-edge correction of a contact on a mesh triangle (btAdjustInternalEdgeContacts,
// no flags), taken the short way where a rider's contacts mostly go: nearest a flat edge (a
// quad's diagonal), where the contact only takes the triangle's normal. The nearest edge is found
// with Bullet's own arithmetic, once where Bullet finds it twice; a contact nearest a bent edge,
// or on a mesh of another kind, goes to Bullet itself.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

namespace PhysicsDetail {

// `triangle` wraps the mesh's triangle (number `index` of part `partId`), `other` the body it touches.
void AdjustInnerEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* triangle,
                            const btCollisionObjectWrapper* other, int partId, int index);

}  // namespace PhysicsDetail
