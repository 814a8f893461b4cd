#pragma once
// Triangle storage of a mesh collider: the scaled vertices and indices Bullet reads in place, the
// search tree over them and the edge data that lets bodies slide over inner edges. Built once and
// then only read, so colliders (and threads) can share it; each collider puts its own light
// Bullet shape over it (ShapeOver).
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/core/Math.h"

namespace PhysicsDetail {

struct MeshData {
    std::vector<float> vertices;      // x, y, z per vertex, already scaled
    std::vector<int> indices;         // three per kept triangle
    std::vector<int> sourceTriangle;  // kept triangle -> triangle index in the collider's mesh
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;  // owns the search tree the shapes share
    std::unique_ptr<btTriangleInfoMap> edges;
};

// The collision data of `vertices` and `indices` (already checked) at `scale`; nullptr when no
// triangle has an area.
std::shared_ptr<const MeshData> BakeMesh(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                                         Vec3 scale);
// A shape of its own for one collider over shared data; `data` must outlive it.
std::unique_ptr<btBvhTriangleMeshShape> ShapeOver(const MeshData& data);

}  // namespace PhysicsDetail
