/*
 * Holds a shared, immutable triangle mesh and gives Bullet a shape over its baked data. Setting a
 * mesh, from raw arrays or ready-made, replaces the pointer and triggers ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

#include "engine/physics/detail/MeshData.h"
#include "engine/physics/detail/ShapeBuild.h"
#include "engine/scene/SceneObject.h"

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    SetMesh(TriangleMesh::Create("MeshCollider.SetMesh on " + name(), std::move(vertices), std::move(indices)));
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

const std::vector<Vec3>& MeshCollider::vertices() const {
    // Static because the method returns a reference, which must stay valid when there is no mesh.
    static const std::vector<Vec3> none;
    return mesh_ ? mesh_->vertices() : none;
}

const std::vector<std::uint32_t>& MeshCollider::indices() const {
    static const std::vector<std::uint32_t> none;
    return mesh_ ? mesh_->indices() : none;
}

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    if (!mesh_) return;
    constexpr float kUnitTolerance = 1e-6f;
    // At a scale within 1e-6 of 1 on each axis the mesh's own baked data is used; any other scale,
    // mirrored ones included, bakes again for this collider.
    const bool unit = glm::all(glm::lessThan(glm::abs(scale - Vec3(1.0f)), Vec3(kUnitTolerance)));
    std::shared_ptr<const PhysicsDetail::MeshData> data =
        unit ? mesh_->Baked() : PhysicsDetail::BakeMesh(mesh_->vertices(), mesh_->indices(), scale);
    if (!data) return;  // nothing to collide with
    // The shape is made before the move, which leaves data null; out.mesh then keeps the baked
    // data alive beside the shape.
    out.shape = PhysicsDetail::ShapeOver(*data);
    out.mesh = std::move(data);
    out.center = Vec3(0.0f);
    out.innerRadius = 0.0f;
}
