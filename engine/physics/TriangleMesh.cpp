/*
 * Checks triangle lists and holds them, unchanged from then on, with collision data baked at most
 * once. Create turns bad input into an empty mesh, and Baked builds the data on its first call.
 * Prepare makes that call from a worker, so both routes share one result.
 */
#include "engine/physics/TriangleMesh.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/detail/MeshData.h"

namespace {

// Returns the first problem found, or an empty string for usable data; two empty lists pass.
std::string ProblemWith(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices) {
    if (indices.size() % 3 != 0)
        return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (const std::uint32_t index : indices)
        if (index >= vertices.size())
            return "index " + std::to_string(index) + " is past the " + std::to_string(vertices.size()) + " vertices";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertex " + std::to_string(i) + " is not finite";
    }
    return {};
}

}  // namespace

// Defined only here, so other files cannot make a Key and so cannot call the constructor, which is
// public because make_shared needs it.
struct TriangleMesh::Key {};

TriangleMesh::TriangleMesh(const Key&, std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

std::shared_ptr<const TriangleMesh> TriangleMesh::Create(const std::string& who, std::vector<Vec3> vertices,
                                                         std::vector<std::uint32_t> indices) {
    if (const std::string problem = ProblemWith(vertices, indices); !problem.empty()) {
        Log::Error(who + ": " + problem + "; the mesh is left empty");
        vertices.clear();
        indices.clear();
    }
    return std::make_shared<const TriangleMesh>(Key{}, std::move(vertices), std::move(indices));
}

void TriangleMesh::Prepare() const {
    // A mesh nobody holds any more by the time a worker gets to it is not worth building.
    WorkerPool::Post([weak = weak_from_this()] {
        // The locked pointer keeps the mesh alive until the bake ends.
        if (const auto mesh = weak.lock()) mesh->Baked();
    });
}

const std::shared_ptr<const PhysicsDetail::MeshData>& TriangleMesh::Baked() const {
    // A second thread arriving mid-bake waits here, then reads the finished result.
    std::call_once(bakeOnce_, [this] { baked_ = PhysicsDetail::BakeMesh(vertices_, indices_, Vec3(1.0f)); });
    return baked_;
}
