#pragma once
// Renders the current engine's main camera and UI into an offscreen frame of a fixed size through EGL
// on Mesa's surfaceless platform: no window or display server needed, so screenshots work on
// any machine. While it lives it is the current RenderBackend (texture uploads, camera renders
// and read-backs go to it); destroying it puts the previous backend back.
//
//   auto renderer = OffscreenRenderer::Create(64, 64);   // nullptr + logged reason without EGL
//   renderer->Render();
//   if (auto error = renderer->SaveScreenshot("shot.png")) ...
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/FrameStats.h"

class OffscreenRenderer final : public RenderBackend {
public:
    // nullptr when the size is not positive or EGL / OpenGL ES 3.0 is unavailable; the reason
    // is logged and, if asked, written to `error`.
    static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string* error = nullptr);
    ~OffscreenRenderer() override;

    int width() const;
    int height() const;
    // Renderer and driver, e.g. "OpenGL ES 3.2 Mesa 22.3.6 | llvmpipe ...".
    std::string Description() const;

    // Draws a whole frame: Camera::main()'s view with its particles and world-space canvases,
    // then the screen-space canvases over it. Without a camera the canvases are drawn over
    // black, the lack is reported once, and the result is false.
    bool Render();
    // The frame as RGBA8, rows from the bottom.
    std::vector<std::uint8_t> ReadPixels() const;
    Color GetPixel(int x, int y) const;
    // Writes the frame as a PNG; the error text when that fails.
    std::optional<std::string> SaveScreenshot(const std::string& path) const;
    // Mesh renderers drawn by the last render.
    int lastDrawCount() const;
    // Draw calls and triangles of the last Render.
    const FrameStats& stats() const;

    // RenderBackend.
    void UploadTexture(Texture2D& texture) override;
    void ReleaseTexture(const Texture2D& texture) override;
    void ReleaseMesh(const Mesh& mesh) override;
    void ReleaseRenderTexture(const RenderTexture& target) override;
    void PrepareToDraw(const SurfaceLook& look) override;
    void PrepareToDraw(const UiLook& look) override;
    void PrepareToDraw(const SkyLook& look) override;
    void PrepareToDraw(const ParticleLook& look) override;
    void RenderCamera(Camera& camera) override;
    bool ReadPixels(const RenderTexture* source, int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) override;

private:
    struct State;
    explicit OffscreenRenderer(std::unique_ptr<State> state);
    bool Read(const RenderTexture* source, int x, int y, int w, int h, std::uint8_t* rgba) const;

    std::unique_ptr<State> state_;
    RenderBackend* previous_ = nullptr;
};
