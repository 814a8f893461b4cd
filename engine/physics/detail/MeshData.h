#pragma once
// Triangle storage of a mesh collider: the scaled vertices and indices Bullet reads in place,
// plus the edge data that lets bodies slide over inner edges.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

namespace PhysicsDetail {

struct MeshData {
    std::vector<float> vertices;     // x, y, z per vertex, already scaled
    std::vector<int> indices;        // three per kept triangle
    std::vector<int> sourceTriangle;  // kept triangle -> triangle index in the collider's mesh
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

}  // namespace PhysicsDetail
