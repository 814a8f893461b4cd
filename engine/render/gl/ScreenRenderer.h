#pragma once
// The render backend of a window: draws whole frames into the default framebuffer of the GL
// context that is current while it lives (the window's, made by the platform layer). The window
// tells it the drawable size; presenting the frame is the window's job. While it lives it is
// the current RenderBackend; destroying it (with its context still current) puts the previous
// one back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/FrameStats.h"

class FrameRenderer;
struct GpuTarget;

class ScreenRenderer final : public RenderBackend {
public:
    // nullptr, with the reason logged and in `error`, when the context lacks what we draw with.
    static std::unique_ptr<ScreenRenderer> Create(int width, int height, std::string* error = nullptr);
    ~ScreenRenderer() override;

    void Resize(int width, int height);
    int width() const;
    int height() const;
    std::string Description() const;

    // Camera::main()'s view and the UI; false (the UI over black) without a camera.
    bool Render();
    const FrameStats& stats() const;
    // The frame drawn last, before it is presented: RGBA8, rows from the bottom.
    std::vector<std::uint8_t> ReadPixels() const;
    std::optional<std::string> SaveScreenshot(const std::string& path) const;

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
    explicit ScreenRenderer(std::unique_ptr<State> state);
    bool Read(const RenderTexture* source, int x, int y, int w, int h, std::uint8_t* rgba) const;

    std::unique_ptr<State> state_;
    RenderBackend* previous_ = nullptr;
};
