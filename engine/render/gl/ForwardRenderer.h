#pragma once
// Draws the current engine's scene through one camera into a framebuffer: the background (sky
// gradient or solid colour), then the camera's DrawList, one instanced draw call per batch,
// opaque batches first, transparent ones after them far to near. One directional light,
// hemisphere ambient and fog come from the scene's Light and RenderSettings.
#include <array>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GpuResources.h"
#include "engine/render/gl/ShaderProgram.h"

class Camera;

class ForwardRenderer {
public:
    // nullptr, with the reason in `error`, when a shader does not build.
    static std::unique_ptr<ForwardRenderer> Create(std::string& error);
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    void Render(Camera& camera, const GpuTarget& target);
    GpuResources& resources() { return resources_; }
    // Of the last Render: renderers drawn (culled ones are not), draw calls (the background's
    // included) and triangles.
    int lastDrawCount() const { return lastDrawCount_; }
    int lastDrawCallCount() const { return lastDrawCallCount_; }
    long long lastTriangleCount() const { return lastTriangleCount_; }
    int lastCulledCount() const { return list_.culledCount(); }

    // World → clip space of `camera` for a frame the size of `target`.
    static Mat4 ViewProjection(const Camera& camera, const GpuTarget& target);

private:
    ForwardRenderer() = default;
    ShaderProgram& ProgramFor(const Material& material) {
        return *surfaces_[static_cast<std::size_t>(material.shader) * 2 + (material.mainTexture ? 1 : 0)];
    }
    void Draw(const DrawBatch& batch);

    GpuResources resources_;
    std::array<std::unique_ptr<ShaderProgram>, 8> surfaces_;  // by shader kind, then untextured / textured
    std::unique_ptr<ShaderProgram> sky_;
    GLuint emptyVertexArray_ = 0;
    GLuint instanceBuffer_ = 0;
    // Kept between frames so a steady scene renders without allocating.
    DrawList list_;
    int lastDrawCount_ = 0;
    int lastDrawCallCount_ = 0;
    long long lastTriangleCount_ = 0;
};
