#include "engine/physics/detail/Broadphase.h"

#include <vector>

namespace PhysicsDetail {
namespace {

// Offers each leaf of a tree it meets, other than the entry's own, as a pair with the entry, in
// the order the broadphase itself pairs them.
struct Neighbours final : btDbvt::ICollide {
    Neighbours(btDbvtBroadphase& broadphase, btBroadphaseProxy* proxy) : broadphase(broadphase), proxy(proxy) {}
    void Process(const btDbvtNode* leaf) override {
        btBroadphaseProxy* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other == proxy) return;
        if (proxy->m_uniqueId < other->m_uniqueId) broadphase.m_paircache->addOverlappingPair(proxy, other);
        else broadphase.m_paircache->addOverlappingPair(other, proxy);
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
    btBroadphaseProxy* proxy;
};

}  // namespace

bool PairCache::Holds(const btBroadphaseProxy* proxy) {
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs[i].m_pProxy0 == proxy || pairs[i].m_pProxy1 == proxy) return true;
    return false;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (Holds(proxy)) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (Holds(proxy)) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

Broadphase::Broadphase(int pairs) : btDbvtBroadphase(&pairCache) {
    // The cache grows its array and hash table together only as pairs are added: add and remove
    // that many pairs of stand-in entries (no client object, so every filter lets them pair).
    const int side = [pairs] {
        int n = 2;
        while (n * (n - 1) / 2 < pairs) ++n;
        return n;
    }();
    std::vector<btBroadphaseProxy> standIns(static_cast<std::size_t>(side));
    for (int i = 0; i < side; ++i) {
        standIns[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
        standIns[static_cast<std::size_t>(i)].m_collisionFilterGroup = -1;
        standIns[static_cast<std::size_t>(i)].m_collisionFilterMask = -1;
    }
    for (int i = 0; i < side; ++i)
        for (int j = i + 1; j < side; ++j)
            m_paircache->addOverlappingPair(&standIns[static_cast<std::size_t>(i)], &standIns[static_cast<std::size_t>(j)]);
    for (int i = 0; i < side; ++i)
        for (int j = i + 1; j < side; ++j)
            m_paircache->removeOverlappingPair(&standIns[static_cast<std::size_t>(i)], &standIns[static_cast<std::size_t>(j)], nullptr);
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    btDbvtProxy* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != STAGECOUNT) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    m_sets[FIXED_SET].update(proxy->leaf, box);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    // The pairs it has left go now: the broadphase's own cleanup only gets round to them while
    // something else moves, and a body at rest would keep touching a zone moved away from it.
    DropPairsLeft(proxy, dispatcher);
    AddPairsAround(proxy);
}

void Broadphase::DropPairsLeft(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    struct Left final : btOverlapCallback {
        explicit Left(btBroadphaseProxy* proxy) : proxy(proxy) {}
        bool processOverlap(btBroadphasePair& pair) override {
            if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) return false;
            const auto* a = static_cast<const btDbvtProxy*>(pair.m_pProxy0);
            const auto* b = static_cast<const btDbvtProxy*>(pair.m_pProxy1);
            return !Intersect(a->leaf->volume, b->leaf->volume);
        }
        btBroadphaseProxy* proxy;
    };
    Left left(proxy);
    m_paircache->processAllOverlappingPairs(&left, dispatcher);
}

void Broadphase::KeepMoving(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) return;  // at rest already: it stays so
    btDbvtBroadphase::setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher);
}

void Broadphase::Refilter(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    AddPairsAround(proxy);
}

void Broadphase::AddPairsAround(btBroadphaseProxy* proxy) {
    Neighbours neighbours(*this, proxy);
    const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    for (const btDbvt& set : m_sets) set.collideTV(set.m_root, box, neighbours);
}

}  // namespace PhysicsDetail
