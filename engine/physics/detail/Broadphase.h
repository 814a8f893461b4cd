#pragma once
// Bullet's dynamic-tree broadphase, kept off the heap once a level is built.
//
// Bullet keeps two trees: boxes that moved lately and boxes at rest. An entry that has not been
// updated for a step moves to the resting tree and back when it is updated again, and each move
// takes a tree node from the heap (a tree keeps only one spare). Here a sleeping body's box is
// touched every step, so it stays in the moving tree, and a box of the resting tree that is
// moved (a static collider placed by hand) is redone in place there.
#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

// Bullet's pair cache, where an entry that leaves without pairs (most static colliders of a level
// torn down) skips the two walks Bullet makes over every pair to clean and drop its pairs.
class PairCache final : public btHashedOverlappingPairCache {
public:
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    bool Holds(const btBroadphaseProxy* proxy);
};

// Built before the broadphase that points at it.
struct PairCacheHolder {
    PairCache pairCache;
};

class Broadphase final : private PairCacheHolder, public btDbvtBroadphase {
public:
    // Room for this many pairs in the pair cache before it has to grow.
    explicit Broadphase(int pairs);

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // The entry's box as it is, so the entry stays among the moving ones (a sleeping body's).
    void KeepMoving(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    // The entry's pairs dropped and its neighbours offered to the pair filter again, as leaving
    // the world and joining it again would (its layers changed), with the same entry.
    void Refilter(btBroadphaseProxy* proxy, btDispatcher* dispatcher);

private:
    void DropPairsLeft(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    void AddPairsAround(btBroadphaseProxy* proxy);
};

}  // namespace PhysicsDetail
