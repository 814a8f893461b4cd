#pragma once
// Decides which broadphase pairs reach the narrowphase: layers through the world's matrix, and
// the pairs that can never matter (two static colliders, a body against its own parts, solid
// colliders with no dynamic body between them).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace PhysicsDetail {

class LayerFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace PhysicsDetail
