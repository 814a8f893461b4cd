#pragma once
// Everything one frame draws, on whatever GL context is current: a camera's view (the scene's
// meshes, then its particles, then its world-space canvases) and, over the whole frame, the
// screen-space canvases. The offscreen renderer and the window both draw through it.
#include <memory>
#include <string>

#include "engine/render/gl/ForwardRenderer.h"
#include "engine/render/gl/FrameStats.h"
#include "engine/render/gl/ParticleRenderer.h"
#include "engine/render/gl/UiRenderer.h"

class Camera;

class FrameRenderer {
public:
    // nullptr, with the reason in `error`, when a shader does not build.
    static std::unique_ptr<FrameRenderer> Create(std::string& error);

    // One camera's view into `target` (Camera::Render, render textures): no screen-space UI.
    void RenderCamera(Camera& camera, const GpuTarget& target);
    // A whole frame: Camera::main()'s view, or black without a camera, then the screen-space
    // canvases. False when there was no camera.
    bool RenderFrame(const GpuTarget& target);

    // Draws `look` once over the corner pixel of `target` and puts the pixel back, so the
    // driver has made ready what its first real draw needs (a draw that reaches no pixel leaves
    // part of it undone).
    void Prepare(const SurfaceLook& look, const GpuTarget& target);
    void Prepare(const UiLook& look, const GpuTarget& target);
    void Prepare(const SkyLook& look, const GpuTarget& target);
    void Prepare(const ParticleLook& look, const GpuTarget& target);

    GpuResources& resources() { return forward_->resources(); }
    // Device work since the last RenderFrame began.
    const FrameStats& stats() const { return stats_; }
    // Mesh renderers drawn by the last camera.
    int lastDrawCount() const { return forward_->lastDrawCount(); }

private:
    FrameRenderer() = default;

    std::unique_ptr<ForwardRenderer> forward_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<ParticleRenderer> particles_;
    FrameStats stats_;
};
