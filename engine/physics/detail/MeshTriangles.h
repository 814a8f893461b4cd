#pragma once
// The triangles of a mesh whose boxes in its search tree overlap a box: the very triangles, in the
// very order and with the very vertices btBvhTriangleMeshShape::processAllTriangles gives, read
// straight from the tree and the vertex arrays. Bullet's own walk fetches each triangle through
// virtual calls and a type switch per vertex; the per-step queries of every rider (its contacts
// with the tube, its motion sweep, its floor cast) walk the tube so often that this shows.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PhysicsDetail {

// Where the triangles of a mesh in the layout our meshes use (one part, float vertices, int
// indices, unscaled, a quantized tree walked stacklessly) are; `tree` is nullptr for any other.
struct MeshView {
    const btQuantizedBvhNode* tree = nullptr;
    int nodes = 0;
    const btQuantizedBvh* bvh = nullptr;
    const unsigned char* vertices = nullptr;
    int vertexStride = 0;
    const unsigned char* indices = nullptr;
    int indexStride = 0;
};

MeshView ViewOf(const btBvhTriangleMeshShape& mesh);

// A box in a tree's quantized space, tested against the tree's nodes as Bullet's
// testQuantizedAabbAgainstQuantizedAabb tests them: with SSE2, all six comparisons of a node at once
// (the walks test some fifty nodes for each handful of triangles they hand on).
class QuantizedBox {
public:
    QuantizedBox(const unsigned short* lo, const unsigned short* hi) {
#if defined(__SSE2__)
        // Unsigned order as signed order, by flipping the top bit. The lanes a test leaves out hold
        // the extremes no node's value passes.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        const auto lane = [](unsigned short v) { return static_cast<short>(v); };
        hi_ = _mm_xor_si128(_mm_setr_epi16(lane(hi[0]), lane(hi[1]), lane(hi[2]), -1, -1, -1, -1, -1), flip);
        lo_ = _mm_xor_si128(_mm_setr_epi16(0, 0, 0, lane(lo[0]), lane(lo[1]), lane(lo[2]), 0, 0), flip);
        flip_ = flip;
#else
        for (int i = 0; i < 3; ++i) {
            lo_[i] = lo[i];
            hi_[i] = hi[i];
        }
#endif
    }

    bool Overlaps(const btQuantizedBvhNode& node) const {
#if defined(__SSE2__)
        static_assert(sizeof(btQuantizedBvhNode) == 16 && offsetof(btQuantizedBvhNode, m_quantizedAabbMax) == 6);
        // Lanes 0-2: the node's min beyond the box's max; lanes 3-5: the box's min beyond the node's max.
        const __m128i n = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&node)), flip_);
        return _mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(n, hi_), _mm_cmpgt_epi16(lo_, n))) == 0;
#else
        return testQuantizedAabbAgainstQuantizedAabb(lo_, hi_, node.m_quantizedAabbMin, node.m_quantizedAabbMax);
#endif
    }

private:
#if defined(__SSE2__)
    __m128i lo_, hi_, flip_;
#else
    unsigned short lo_[3], hi_[3];
#endif
};

// Calls visit(btVector3* triangle, int part, int index) for each triangle of `mesh` whose tree box
// overlaps lo-hi, as processAllTriangles would call a callback's processTriangle.
template <class Visit>
void ForEachTriangle(const btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi, Visit&& visit) {
    const MeshView view = ViewOf(mesh);
    if (!view.tree) {
        struct Forward final : btTriangleCallback {
            explicit Forward(Visit& visit) : visit(visit) {}
            void processTriangle(btVector3* triangle, int part, int index) override { visit(triangle, part, index); }
            Visit& visit;
        } forward(visit);
        mesh.processAllTriangles(&forward, lo, hi);
        return;
    }
    unsigned short queryLo[3], queryHi[3];
    view.bvh->quantizeWithClamp(queryLo, lo, 0);
    view.bvh->quantizeWithClamp(queryHi, hi, 1);
    const QuantizedBox query(queryLo, queryHi);
    btVector3 triangle[3];
    const btQuantizedBvhNode* node = view.tree;
    const btQuantizedBvhNode* const end = view.tree + view.nodes;
    while (node < end) {
        if (query.Overlaps(*node)) {
            // Into a box that overlaps; a leaf's triangle is handed on.
            if (node->isLeafNode()) {
                const int index = node->getTriangleIndex();
                const auto* corners = reinterpret_cast<const int*>(view.indices + index * view.indexStride);
                for (int j = 2; j >= 0; --j) {
                    const auto* p = reinterpret_cast<const float*>(view.vertices + corners[j] * view.vertexStride);
                    triangle[j] = btVector3(p[0], p[1], p[2]);
                }
                visit(triangle, node->getPartId(), index);
            }
            ++node;
        } else {
            // On past a leaf; past the whole subtree of a box that does not overlap.
            node += node->isLeafNode() ? 1 : node->getEscapeIndex();
        }
    }
}

}  // namespace PhysicsDetail
