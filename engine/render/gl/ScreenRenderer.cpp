/*
 * Stands as the RenderBackend over one FrameRenderer, with framebuffer 0 as the window's target.
 * Create builds the frame renderer, then the backend object, which makes itself current, then sets
 * the size and draws the first UI looks once. Drawing and reading back choose their target alike:
 * the window's frame, or what GpuResources prepares for a render texture. Most other calls forward
 * to the frame renderer or its resources, so they need the same GL context current.
 */
#include "engine/render/gl/ScreenRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/FrameRenderer.h"

struct ScreenRenderer::State {
    std::unique_ptr<FrameRenderer> renderer;
    GpuTarget frame;  // framebuffer 0: the window's
    // Holds the log to one message per run of frames without a camera: frames without, without,
    // with, without log at the first and the fourth.
    bool warnedNoCamera = false;
};

std::unique_ptr<ScreenRenderer> ScreenRenderer::Create(int width, int height, std::string* error) {
    auto state = std::make_unique<State>();
    std::string reason;
    state->renderer = FrameRenderer::Create(reason);
    if (!state->renderer) {
        reason = "Window renderer unavailable: " + reason;
        Log::Error(reason);
        if (error) *error = reason;
        return nullptr;
    }
    std::unique_ptr<ScreenRenderer> renderer(new ScreenRenderer(std::move(state)));
    // The size goes in before the looks are prepared, as each of those draws is handed this same
    // frame.
    renderer->Resize(width, height);
    for (const UiLook& look : FirstLooks()) renderer->PrepareToDraw(look);
    return renderer;
}

// SetCurrent gives back the backend it replaces, kept for the destructor.
ScreenRenderer::ScreenRenderer(std::unique_ptr<State> state) : state_(std::move(state)) { previous_ = SetCurrent(this); }

ScreenRenderer::~ScreenRenderer() {
    // A backend that took over later stays current; only the current one steps down.
    if (Current() == this) SetCurrent(previous_);
}

// Sizes below 1 become 1, so 0 by 600 is kept as 1 by 600 and divisions by the size stay finite.
void ScreenRenderer::Resize(int width, int height) {
    state_->frame.width = std::max(width, 1);
    state_->frame.height = std::max(height, 1);
}

int ScreenRenderer::width() const { return state_->frame.width; }
int ScreenRenderer::height() const { return state_->frame.height; }
const FrameStats& ScreenRenderer::stats() const { return state_->renderer->stats(); }

std::string ScreenRenderer::Description() const {
    // glGetString gives null when it fails, for instance with no context current.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

bool ScreenRenderer::Render() {
    const bool hadCamera = state_->renderer->RenderFrame(state_->frame);
    if (!hadCamera && !state_->warnedNoCamera) Log::Info("Window: the scene has no active camera; drawing the UI alone");
    state_->warnedNoCamera = !hadCamera;
    return hadCamera;
}

void ScreenRenderer::RenderCamera(Camera& camera) {
    const GpuTarget* target = &state_->frame;
    // A texture whose target cannot be prepared skips the camera; its view does not land in the
    // window instead.
    if (camera.targetTexture) target = state_->renderer->resources().Prepare(*camera.targetTexture);
    if (target) state_->renderer->RenderCamera(camera, *target);
}

bool ScreenRenderer::ReadPixels(const RenderTexture* source, int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
    // An empty rectangle fails with rgba untouched. Past this point rgba is resized even if the
    // read fails: 2 by 3 pixels make 24 bytes.
    if (w <= 0 || h <= 0) return false;
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return Read(source, x, y, w, h, rgba.data());
}

bool ScreenRenderer::Read(const RenderTexture* source, int x, int y, int w, int h, std::uint8_t* rgba) const {
    const GpuTarget* target = source ? state_->renderer->resources().Prepare(*source) : &state_->frame;
    return target != nullptr && ReadTargetPixels(*target, x, y, w, h, rgba);
}

std::vector<std::uint8_t> ScreenRenderer::ReadPixels() const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4, 0);
    // The frame is at least 1 by 1, so an empty result can only mean a failed read, which
    // SaveScreenshot relies on.
    if (!Read(nullptr, 0, 0, width(), height(), rgba.data())) rgba.clear();
    // The window's alpha channel may be anything; a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// No value means success; a string is the reason for the failure.
std::optional<std::string> ScreenRenderer::SaveScreenshot(const std::string& path) const {
    const std::vector<std::uint8_t> rgba = ReadPixels();
    if (rgba.empty()) return "cannot read the window's frame back";
    std::string problem = PngEncoder::WriteFile(path, width(), height(), rgba);
    if (problem.empty()) return std::nullopt;
    return problem;
}

void ScreenRenderer::UploadTexture(Texture2D& texture) { state_->renderer->resources().Upload(texture); }
void ScreenRenderer::ReleaseTexture(const Texture2D& texture) { state_->renderer->resources().Release(texture); }
void ScreenRenderer::ReleaseMesh(const Mesh& mesh) { state_->renderer->resources().Release(mesh); }
void ScreenRenderer::ReleaseRenderTexture(const RenderTexture& target) { state_->renderer->resources().Release(target); }
void ScreenRenderer::PrepareToDraw(const SurfaceLook& look) { state_->renderer->Prepare(look, state_->frame); }
void ScreenRenderer::PrepareToDraw(const UiLook& look) { state_->renderer->Prepare(look, state_->frame); }
void ScreenRenderer::PrepareToDraw(const SkyLook& look) { state_->renderer->Prepare(look, state_->frame); }
void ScreenRenderer::PrepareToDraw(const ParticleLook& look) { state_->renderer->Prepare(look, state_->frame); }
