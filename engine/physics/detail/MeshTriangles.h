#pragma once
// The triangles of a mesh whose boxes in its search tree overlap a box: the very triangles, in the
// very order and with the very vertices btBvhTriangleMeshShape::processAllTriangles gives, read
// straight from the tree and the vertex arrays. Bullet's own walk fetches each triangle through
// virtual calls and a type switch per vertex; the per-step queries of every rider (its contacts
// with the tube, its motion sweep, its floor cast) walk the tube so often that this shows.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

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
    btVector3 triangle[3];
    const btQuantizedBvhNode* node = view.tree;
    for (int i = 0; i < view.nodes;) {
        const bool overlap =
            testQuantizedAabbAgainstQuantizedAabb(queryLo, queryHi, node->m_quantizedAabbMin, node->m_quantizedAabbMax);
        const bool leaf = node->isLeafNode();
        if (leaf && overlap) {
            const int index = node->getTriangleIndex();
            const auto* corners = reinterpret_cast<const int*>(view.indices + index * view.indexStride);
            for (int j = 2; j >= 0; --j) {
                const auto* p = reinterpret_cast<const float*>(view.vertices + corners[j] * view.vertexStride);
                triangle[j] = btVector3(p[0], p[1], p[2]);
            }
            visit(triangle, node->getPartId(), index);
        }
        // Into a box that overlaps (or on past a leaf); past the whole subtree of one that does not.
        const int step = (overlap || leaf) ? 1 : node->getEscapeIndex();
        node += step;
        i += step;
    }
}

}  // namespace PhysicsDetail
