#include "engine/physics/detail/BroadphaseWalk.h"

namespace PhysicsDetail {

bool VisitOverlapping(const btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                      btBroadphaseAabbCallback& visitor, btAlignedObjectArray<const btDbvtNode*>& stack) {
    const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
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
            if (!Intersect(node->volume, volume)) continue;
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
