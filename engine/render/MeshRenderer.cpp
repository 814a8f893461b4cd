/*
 * Switches a renderer between a shared material and a private copy, and turns the mesh's local box
 * into a world box. SetSharedMaterial() clears the ownership flag, so the next material() call
 * clones again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh || mesh->vertices().empty()) return {t.position(), t.position()};
    const Bounds& local = mesh->bounds();
    const Mat4 m = t.LocalToWorldMatrix();
    Bounds world;
    bool first = true;
    // Each bit of corner picks max over min on one axis: 5 is max x, min y, max z. Under rotation
    // any corner can become an extreme.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                     (corner & 4) ? local.max.z : local.min.z);
        const Vec3 w = Vec3(m * Vec4(p, 1.0f));
        world.min = first ? w : glm::min(world.min, w);
        world.max = first ? w : glm::max(world.max, w);
        first = false;
    }
    return world;
}
