#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeBuild.h"
#include "engine/scene/SceneObject.h"

namespace {
// Twice the area below which a triangle has no usable normal.
constexpr float kMinDoubleArea = 1e-10f;
}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    std::string problem;
    if (indices.size() % 3 != 0) {
        problem = "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    } else {
        for (std::size_t i = 0; i < indices.size() && problem.empty(); ++i)
            if (indices[i] >= vertices.size())
                problem = "index " + std::to_string(indices[i]) + " is past the " + std::to_string(vertices.size()) +
                          " vertices";
        for (std::size_t i = 0; i < vertices.size() && problem.empty(); ++i) {
            const Vec3 v = vertices[i];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                problem = "vertex " + std::to_string(i) + " is not finite";
        }
    }
    if (!problem.empty()) {
        Log::Error("MeshCollider.SetMesh on " + name() + ": " + problem + "; the mesh is left empty");
        vertices.clear();
        indices.clear();
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    auto mesh = std::make_unique<PhysicsDetail::MeshData>();
    mesh->vertices.reserve(vertices_.size() * 3);
    for (const Vec3& v : vertices_) {
        const Vec3 p = v * scale;
        mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
    }
    const std::size_t triangles = indices_.size() / 3;
    mesh->indices.reserve(indices_.size());
    mesh->sourceTriangle.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t i0 = indices_[3 * t], i1 = indices_[3 * t + 1], i2 = indices_[3 * t + 2];
        const Vec3 a = vertices_[i0] * scale, b = vertices_[i1] * scale, c = vertices_[i2] * scale;
        if (glm::length(glm::cross(b - a, c - a)) < kMinDoubleArea) continue;
        mesh->indices.insert(mesh->indices.end(), {static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2)});
        mesh->sourceTriangle.push_back(static_cast<int>(t));
    }
    if (mesh->sourceTriangle.empty()) return;  // nothing to collide with

    // A mirroring scale turns the winding over; keep fronts where the mesh had them.
    if (scale.x * scale.y * scale.z < 0.0f)
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);

    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->sourceTriangle.size()), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(float)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    mesh->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), mesh->edges.get());
    out.shape = std::move(shape);
    out.mesh = std::move(mesh);
    out.center = Vec3(0.0f);
    out.innerRadius = 0.0f;
}
