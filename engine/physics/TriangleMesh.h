#pragma once
// Triangles for mesh colliders, made once and shared by every collider that uses them (the lane
// copies of a track piece, every level that lays the piece). Their collision data (Bullet's
// search tree and inner-edge info) is built once as well: by the first collider that needs it,
// or ahead of time on a worker thread with Prepare(), so no frame pays for it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace PhysicsDetail {
struct MeshData;
}

class TriangleMesh final : public std::enable_shared_from_this<TriangleMesh> {
public:
    // Three indices per triangle. Bad data (a count not a multiple of 3, an index out of range, a
    // non-finite vertex) is refused with an error that starts with `who` and gives an empty mesh.
    // Degenerate triangles are kept here and skipped by the collision data.
    static std::shared_ptr<const TriangleMesh> Create(const std::string& who, std::vector<Vec3> vertices,
                                                      std::vector<std::uint32_t> indices);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // Starts building the collision data on a worker thread; a collider that needs it sooner waits.
    void Prepare() const;
    // The collision data at unit scale, built now unless it was already; nullptr for a mesh with
    // no usable triangle.
    const std::shared_ptr<const PhysicsDetail::MeshData>& Baked() const;

    struct Key;  // Create is the only way to make one
    TriangleMesh(const Key&, std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    mutable std::once_flag bakeOnce_;
    mutable std::shared_ptr<const PhysicsDetail::MeshData> baked_;
};
