#pragma once
// Draws the UI canvases with one shader (texture × vertex colour, alpha blended): screen-space
// canvases stretched over the whole target, lowest sortingOrder first and, at equal order, in
// creation order; world-space canvases inside the 3D view, depth-tested against the scene
// without writing depth. Geometry comes from UiMeshBuilder each frame.
//
// World-space UI fades out as it comes close to the camera (a label above a rider just in front
// of the lens would otherwise fill the screen; the player's own, under the chase camera, stay
// over 7 units away): whole at kNearFadeStart units of depth and more,
// gone at kNearHide and less. Like the meshes, it is not drawn where the fog covers everything.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawLook.h"
#include "engine/render/UiMeshBuilder.h"
#include "engine/render/gl/FrameStats.h"
#include "engine/render/gl/GpuResources.h"
#include "engine/render/gl/ShaderProgram.h"

class Camera;
class Canvas;
enum class RenderMode;

class UiRenderer {
public:
    static constexpr float kNearFadeStart = 6.5f;
    static constexpr float kNearHide = 3.5f;

    // nullptr, with the reason in `error`, when the shader does not build.
    static std::unique_ptr<UiRenderer> Create(std::string& error);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void DrawOverlay(const GpuTarget& target, GpuResources& resources, FrameStats& stats);
    void DrawWorld(const Camera& camera, const Mat4& viewProjection, const GpuTarget& target, GpuResources& resources,
                   FrameStats& stats);

    // Draws one triangle of `look` into the corner pixel of `target` alone: the driver makes
    // ready what the first real batch of it needs.
    void Prepare(const UiLook& look, const GpuTarget& target, GpuResources& resources);

    // The root canvases of the current engine drawn in `mode`, in drawing order.
    static void CollectCanvases(RenderMode mode, std::vector<Canvas*>& out);
    // Canvas space → world space for a world-space canvas: at its object's world position and
    // scale, turned to face the camera.
    static Mat4 WorldPlacement(const Canvas& canvas, const Camera& camera);

private:
    UiRenderer() = default;
    // `worldFade` as the shader's uWorldFade; y = 0 for none.
    void Submit(const Mat4& projection, Vec3 eye, Vec3 worldFade, GpuResources& resources, FrameStats& stats);
    // The blending, depth and program state every batch is drawn in.
    void Begin(const Mat4& projection, Vec3 eye, Vec3 worldFade);
    void End();

    UiMeshBuilder builder_;
    std::vector<Canvas*> canvases_;
    std::unique_ptr<ShaderProgram> program_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
};
