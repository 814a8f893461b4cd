#pragma once
// A static triangle mesh given by code, in the object's local space and scaled by its lossy
// scale. Bodies slide across its inner edges without bumping, which needs consistent winding:
// the front face of triangle (a, b, c) is the side cross(b − a, c − a) points to, and bodies
// should touch front faces. A mesh never moves with a rigid body; under one it stays static
// (following its transform) and says so once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

class MeshCollider final : public Collider {
public:
    // Three indices per triangle. Bad data (a count not a multiple of 3, an index out of range,
    // a non-finite vertex) is refused with an error and leaves the mesh empty. Degenerate
    // triangles are skipped.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    // Triangles shared with other colliders; at unit scale they share the collision data too.
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

    const std::vector<Vec3>& vertices() const;
    const std::vector<std::uint32_t>& indices() const;
    int triangleCount() const { return mesh_ ? mesh_->triangleCount() : 0; }

private:
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const override;
    bool CanJoinBody() const override { return false; }

    std::shared_ptr<const TriangleMesh> mesh_;
};
