#include "engine/physics/detail/BroadphaseWalk.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace PhysicsDetail {
namespace {

// Bullet's Intersect(a, b) for two boxes, with SSE all six comparisons at once (Bullet's own header
// only takes that path in builds made with its SSE maths, which ours are not). A comparison that
// does not hold, a NaN's included, rules the overlap out, as in Bullet's.
class BoxTest {
public:
    explicit BoxTest(const btDbvtVolume& box) : box_(box) {
#if defined(__SSE__)
        lo_ = _mm_setr_ps(box.Mins().x(), box.Mins().y(), box.Mins().z(), 0);
        hi_ = _mm_setr_ps(box.Maxs().x(), box.Maxs().y(), box.Maxs().z(), 0);
#endif
    }

    bool Overlaps(const btDbvtVolume& node) const {
#if defined(__SSE__)
        // Four lanes read, the fourth (whatever it holds) left out of the answer.
        const __m128 nodeLo = _mm_loadu_ps(&node.Mins().x());
        const __m128 nodeHi = _mm_loadu_ps(&node.Maxs().x());
        const __m128 fails = _mm_or_ps(_mm_cmpnle_ps(nodeLo, hi_), _mm_cmpnge_ps(nodeHi, lo_));
        return (_mm_movemask_ps(fails) & 7) == 0;
#else
        return Intersect(node, box_);
#endif
    }

private:
    btDbvtVolume box_;
#if defined(__SSE__)
    __m128 lo_, hi_;
#endif
};

}  // namespace

bool VisitOverlapping(const btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                      btBroadphaseAabbCallback& visitor, btAlignedObjectArray<const btDbvtNode*>& stack) {
    const BoxTest volume(btDbvtVolume::FromMM(lo, hi));
    // The stack's storage used directly: the array's own push and pop check its room every time.
    if (stack.size() < 2) stack.resizeNoInitialize(2);
    for (const btDbvt& tree : static_cast<const btDbvtBroadphase&>(broadphase).m_sets) {
        if (!tree.m_root) continue;
        const btDbvtNode** nodes = &stack[0];
        int room = stack.size();
        int count = 0;
        nodes[count++] = tree.m_root;
        while (count > 0) {
            const btDbvtNode* node = nodes[--count];
            if (!volume.Overlaps(node->volume)) continue;
            if (node->isinternal()) {
                if (count + 2 > room) {
                    stack.resizeNoInitialize(room * 2);
                    nodes = &stack[0];
                    room = stack.size();
                }
                nodes[count++] = node->childs[0];
                nodes[count++] = node->childs[1];
            } else if (!visitor.process(static_cast<const btDbvtProxy*>(node->data))) {
                return false;
            }
        }
    }
    return true;
}

void ReserveWalk(btAlignedObjectArray<const btDbvtNode*>& stack) { stack.resizeNoInitialize(128); }

}  // namespace PhysicsDetail
