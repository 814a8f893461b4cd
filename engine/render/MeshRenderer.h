#pragma once
// Draws a mesh with a material at its object's transform. There is no separate mesh filter: the
// renderer holds both. sharedMaterial() may be shared with other renderers; material() makes a
// private copy on first access and from then on sharedMaterial() is that copy too, so changing
// one renderer's colour never touches the others. Disabling the component hides it.
#include <memory>

#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

class MeshRenderer final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    // Small things that must never fill the view (riders, umbrellas, banners, decoration): left
    // out of a camera's picture while they are within its near field or stand between it and
    // its focus (Camera::nearFieldDistance, Camera::focus).
    bool clearsView = false;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Drops any private copy: the renderer now uses `material` as it is.
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own material, cloned from the shared one on first access (a default Lit
    // material when there is none).
    Material& material();
    bool HasMaterialInstance() const { return ownsMaterial_; }

    // World-space box around the mesh's bounds; empty (zero box at the position) without a mesh.
    Bounds bounds() const;

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};
