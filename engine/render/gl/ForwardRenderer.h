#pragma once
// Draws the current engine's scene through one camera into a framebuffer: the background (sky
// gradient or solid colour), then every active MeshRenderer, opaque ones by render queue and
// shader, transparent ones far to near. One directional light, hemisphere ambient and fog come
// from the scene's Light and RenderSettings.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/gl/GpuResources.h"
#include "engine/render/gl/ShaderProgram.h"

class Camera;
class MeshRenderer;

class ForwardRenderer {
public:
    // nullptr, with the reason in `error`, when a shader does not build.
    static std::unique_ptr<ForwardRenderer> Create(std::string& error);

    void Render(Camera& camera, const GpuTarget& target);
    GpuResources& resources() { return resources_; }
    // Renderers drawn by the last Render (visible or not: there is no culling yet), and their triangles.
    int lastDrawCount() const { return lastDrawCount_; }
    long long lastTriangleCount() const { return lastTriangleCount_; }

    // World → clip space of `camera` for a frame the size of `target`.
    static Mat4 ViewProjection(const Camera& camera, const GpuTarget& target);

private:
    ForwardRenderer() = default;
    ShaderProgram& ProgramFor(ShaderKind kind) { return *surfaces_[static_cast<std::size_t>(kind)]; }
    void Draw(MeshRenderer& renderer, ShaderProgram& program);

    struct DrawItem {
        MeshRenderer* renderer;
        Material* material;
        float distance;  // from the camera, for sorting transparent ones
        int order;       // scene order, the last tie-break (a plain sort allocates nothing)
    };

    GpuResources resources_;
    std::array<std::unique_ptr<ShaderProgram>, 4> surfaces_;
    std::unique_ptr<ShaderProgram> sky_;
    GLuint emptyVertexArray_ = 0;
    // Kept between frames so a steady scene renders without allocating.
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    int lastDrawCount_ = 0;
    long long lastTriangleCount_ = 0;
};
