#include "engine/physics/detail/BroadphaseWalk.h"

namespace PhysicsDetail {

bool VisitOverlapping(const btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                      btBroadphaseAabbCallback& visitor, btAlignedObjectArray<const btDbvtNode*>& stack) {
    const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : static_cast<const btDbvtBroadphase&>(broadphase).m_sets) {
        if (!tree.m_root) continue;
        stack.resize(0);
        stack.push_back(tree.m_root);
        while (stack.size() > 0) {
            const btDbvtNode* node = stack[stack.size() - 1];
            stack.pop_back();
            if (!Intersect(node->volume, volume)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else if (!visitor.process(static_cast<const btDbvtProxy*>(node->data))) {
                return false;
            }
        }
    }
    return true;
}

void ReserveWalk(btAlignedObjectArray<const btDbvtNode*>& stack) { stack.reserve(128); }

}  // namespace PhysicsDetail
