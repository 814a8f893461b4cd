/*
 * Checks whether a mesh has the one layout that can be walked directly and, if so, collects raw
 * pointers to its tree, vertices and indices. The view owns nothing and is valid only while the
 * mesh and its arrays live.
 */
#include "engine/physics/detail/MeshTriangles.h"

namespace PhysicsDetail {

MeshView ViewOf(const btBvhTriangleMeshShape& mesh) {
    MeshView view;
    auto& shape = const_cast<btBvhTriangleMeshShape&>(mesh);  // Bullet's getters are not const; nothing is changed
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    const btStridingMeshInterface* array = mesh.getMeshInterface();
    // The walk reads vertices raw and from part 0 only, so a scaled or many-part mesh would give
    // wrong triangles.
    if (!bvh || !bvh->isQuantized() || !array || array->getNumSubParts() != 1 ||
        array->getScaling() != btVector3(1, 1, 1))
        return view;
    QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return view;
    const unsigned char* vertices;
    const unsigned char* indices;
    int vertexCount, vertexStride, indexStride, faces;
    PHY_ScalarType vertexType, indexType;
    array->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride, faces,
                                            indexType, 0);
    array->unLockReadOnlyVertexBase(0);
    if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) return view;
    // Set only after the last check, because ForEachTriangle takes a null tree as the sign to use
    // Bullet's own walk.
    view.tree = &nodes[0];
    // The root's escape index spans the whole tree, as far as Bullet's own walk goes.
    view.nodes = view.tree->isLeafNode() ? 1 : view.tree->getEscapeIndex();
    view.bvh = bvh;
    view.vertices = vertices;
    view.vertexStride = vertexStride;
    view.indices = indices;
    view.indexStride = indexStride;
    return view;
}

}  // namespace PhysicsDetail
