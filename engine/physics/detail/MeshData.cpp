/*
 * Bakes a mesh into the arrays, search tree and edge map that Bullet reads, then puts light shapes
 * over the result. BakeMesh scales the vertices, drops triangles without area, settles the winding
 * and only then builds the Bullet objects, which point into the arrays. ShapeOver borrows the tree
 * and edges and builds neither.
 */
#include "engine/physics/detail/MeshData.h"

#include <utility>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace PhysicsDetail {
namespace {
// Twice the area below which a triangle has no usable normal.
constexpr float kMinDoubleArea = 1e-10f;
}  // namespace

std::shared_ptr<const MeshData> BakeMesh(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                                         Vec3 scale) {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices.reserve(vertices.size() * 3);
    // Vertices of dropped triangles are kept too, so the source indices stay valid without
    // renumbering.
    for (const Vec3& v : vertices) {
        const Vec3 p = v * scale;
        mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
    }
    const std::size_t triangles = indices.size() / 3;
    mesh->indices.reserve(indices.size());
    mesh->sourceTriangle.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const Vec3 a = vertices[i0] * scale, b = vertices[i1] * scale, c = vertices[i2] * scale;
        if (glm::length(glm::cross(b - a, c - a)) < kMinDoubleArea) continue;
        mesh->indices.insert(mesh->indices.end(), {static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2)});
        // Kept triangles close up, so this maps back: if triangle 1 of 3 is dropped, the list is
        // {0, 2}.
        mesh->sourceTriangle.push_back(static_cast<int>(t));
    }
    if (mesh->sourceTriangle.empty()) return nullptr;  // nothing to collide with

    // A mirroring scale turns the winding over; keep fronts where the mesh had them.
    if (scale.x * scale.y * scale.z < 0.0f)
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);

    // Bullet keeps these pointers and copies nothing, so neither vector may grow or be reassigned
    // from here on.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->sourceTriangle.size()), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(float)));
    mesh->tree = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    mesh->edges = std::make_unique<btTriangleInfoMap>();
    // Needs the finished tree to find neighbouring triangles, and the final winding, because the
    // edge angles depend on the triangles' normals.
    btGenerateInternalEdgeInfo(mesh->tree.get(), mesh->edges.get());
    // Later shapes over the same triangles take the box instead of walking them all again.
    mesh->array->setPremadeAabb(mesh->tree->getLocalAabbMin(), mesh->tree->getLocalAabbMax());
    return mesh;
}

std::unique_ptr<btBvhTriangleMeshShape> ShapeOver(const MeshData& data) {
    // The last argument stops the shape from building a tree of its own; the shared one is set
    // next, and the shape does not own it.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data.array.get(), true, false);
    shape->setOptimizedBvh(data.tree->getOptimizedBvh());
    shape->setTriangleInfoMap(data.edges.get());
    return shape;
}

}  // namespace PhysicsDetail
