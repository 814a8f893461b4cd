/*
 * Answers Bullet's question about a pair of proxies from the tags on their objects, with the
 * rejections by body and kind ahead of the layer masks.
 */
#include "engine/physics/detail/LayerFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/detail/ObjectTag.h"

namespace PhysicsDetail {

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectTag* a = ObjectTag::Of(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectTag* b = ObjectTag::Of(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return true;  // not one of ours
    if (!a->body && !b->body) return false;
    // Two null bodies were turned away above, so equal pointers here mean two parts of one body.
    if (a->body == b->body) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    return (a->collidesWith & b->layerBits) != 0 && (b->collidesWith & a->layerBits) != 0;
}

}  // namespace PhysicsDetail
