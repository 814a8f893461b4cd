#pragma once
// Draws the current engine's scene through one camera into a framebuffer: the background (sky
// gradient or solid colour), then the camera's DrawList, one instanced draw call per batch,
// opaque batches first, transparent ones after them far to near. One directional light,
// hemisphere ambient and fog come from the scene's Light and RenderSettings. Surface programs
// are one source built per shader kind, texturing and fog mode when first drawn with, so a
// fragment does only its material's work.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/DrawLook.h"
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
    // Draws `look` once, into the corner pixel of `target` alone: the program is built and
    // the driver's code for that state made.
    void Prepare(const SurfaceLook& look, const GpuTarget& target);
    // The same for the sky gradient behind the scene.
    void PrepareSky(const GpuTarget& target);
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
    // What every surface program reads the same all frame long.
    struct FrameUniforms {
        Mat4 viewProjection{1.0f};
        Vec3 eye{0.0f};
        Vec3 lightDirection{0.0f, -1.0f, 0.0f};
        Vec3 lightColor{0.0f};
        Vec3 ambientSky{0.0f}, ambientEquator{0.0f}, ambientGround{0.0f};
        Vec3 fogColor{0.0f};
        Vec3 fogParams{0.0f};
        Vec4 fogScreen{0.0f};
        Color skyTop, skyBottom;
    };
    // One variant of the surface source, built when first drawn with.
    struct Surface {
        std::unique_ptr<ShaderProgram> program;
        bool failed = false;
        std::uint64_t frame = 0;  // the last frame its per-frame uniforms were set in
    };
    static constexpr std::size_t kFogModes = 4;

    ForwardRenderer() = default;
    // The program for `material` under this frame's fog, its per-frame uniforms set; nullptr
    // when it does not build (reported once).
    ShaderProgram* ProgramFor(const Material& material);
    void Draw(const DrawBatch& batch);

    GpuResources resources_;
    // By shader kind, then untextured / textured, then fog mode.
    std::array<Surface, 4 * 2 * kFogModes> surfaces_;
    std::unique_ptr<ShaderProgram> sky_;
    FrameUniforms uniforms_;
    int fogMode_ = 0;
    std::uint64_t frame_ = 0;
    GLuint emptyVertexArray_ = 0;
    GLuint instanceBuffer_ = 0;
    std::unique_ptr<Mesh> prepareMesh_;  // one small triangle, for Prepare
    // Kept between frames so a steady scene renders without allocating.
    DrawList list_;
    int lastDrawCount_ = 0;
    int lastDrawCallCount_ = 0;
    long long lastTriangleCount_ = 0;
};
