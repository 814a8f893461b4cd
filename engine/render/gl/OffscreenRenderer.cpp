/*
 * Owns a windowless GL context, a frame renderer and one fixed-size framebuffer, and serves as the
 * current render backend while it exists. Each operation first makes its own context current,
 * because another one may have been selected since, and gives up if that fails. Drawing goes to
 * the frame, or to a camera's target texture; read-backs take either one as their source.
 * Screenshots and single pixels are read from the frame, so Render has to come before them to show
 * a scene.
 */
#include "engine/render/gl/OffscreenRenderer.h"

#include <GLES3/gl3.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/EglContext.h"
#include "engine/render/gl/FrameRenderer.h"

// The context is declared first and so destroyed last, after the objects that live in it. The
// destructor also serves the early failures in Create, where the renderer may be null and the
// frame still empty.
struct OffscreenRenderer::State {
    std::unique_ptr<EglContext> context;
    std::unique_ptr<FrameRenderer> renderer;
    GpuTarget frame;
    bool warnedNoCamera = false;

    ~State() {
        // GL objects go while the context is still current.
        if (!context || !context->MakeCurrent()) return;
        renderer.reset();
        DestroyTarget(frame);
    }
};

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string* error) {
    std::string reason;
    // `why` may refer to `reason` itself; this works because the joined text is complete before it
    // is assigned.
    auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenRenderer> {
        reason = "Offscreen renderer unavailable: " + why;
        Log::Error(reason);
        if (error) *error = reason;
        return nullptr;
    };
    if (width <= 0 || height <= 0)
        return fail("frame size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");

    auto state = std::make_unique<State>();
    state->context = EglContext::CreateSurfaceless(reason);
    if (!state->context) return fail(reason);
    state->renderer = FrameRenderer::Create(reason);
    if (!state->renderer) return fail(reason);
    reason = CreateTarget(width, height, state->frame);
    if (!reason.empty()) return fail(reason);
    std::unique_ptr<OffscreenRenderer> renderer(new OffscreenRenderer(std::move(state)));
    // Needs the frame and its renderer in place, as each look is drawn into a pixel of that frame.
    for (const UiLook& look : FirstLooks()) renderer->PrepareToDraw(look);
    return renderer;
}

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<State> state) : state_(std::move(state)) {
    // SetCurrent hands back the backend it replaced, which the destructor reinstates.
    previous_ = SetCurrent(this);
}

OffscreenRenderer::~OffscreenRenderer() {
    // If another backend has become current since, it is left in place. This runs before `state_`
    // is destroyed, so the GL objects go after the switch.
    if (Current() == this) SetCurrent(previous_);
}

int OffscreenRenderer::width() const { return state_->frame.width; }
int OffscreenRenderer::height() const { return state_->frame.height; }
std::string OffscreenRenderer::Description() const { return state_->context->Description(); }
int OffscreenRenderer::lastDrawCount() const { return state_->renderer->lastDrawCount(); }
const FrameStats& OffscreenRenderer::stats() const { return state_->renderer->stats(); }

bool OffscreenRenderer::Render() {
    if (!state_->context->MakeCurrent()) return false;
    const bool hadCamera = state_->renderer->RenderFrame(state_->frame);
    if (!hadCamera && !state_->warnedNoCamera) Log::Error("Offscreen renderer: the scene has no active camera to render");
    // Cleared again by a frame that has a camera, so losing the camera later is logged anew.
    state_->warnedNoCamera = !hadCamera;
    return hadCamera;
}

void OffscreenRenderer::RenderCamera(Camera& camera) {
    if (!state_->context->MakeCurrent()) return;
    const GpuTarget* target = &state_->frame;
    if (camera.targetTexture) target = state_->renderer->resources().Prepare(*camera.targetTexture);
    // A target texture whose framebuffer could not be made gives nullptr, and the camera is then
    // skipped.
    if (target) state_->renderer->RenderCamera(camera, *target);
}

bool OffscreenRenderer::ReadPixels(const RenderTexture* source, int x, int y, int w, int h,
                                   std::vector<std::uint8_t>& rgba) {
    // Tested before the casts below, where a negative size would turn into a huge allocation.
    // `rgba` is left untouched in this case; a 2x3 rectangle gets 2 * 3 * 4 = 24 bytes.
    if (w <= 0 || h <= 0) return false;
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return Read(source, x, y, w, h, rgba.data());
}

// A null `source` means the offscreen frame. A render texture that was never drawn gets its
// framebuffer here.
bool OffscreenRenderer::Read(const RenderTexture* source, int x, int y, int w, int h, std::uint8_t* rgba) const {
    if (!state_->context->MakeCurrent()) return false;
    const GpuTarget* target = source ? state_->renderer->resources().Prepare(*source) : &state_->frame;
    return target != nullptr && ReadTargetPixels(*target, x, y, w, h, rgba);
}

std::vector<std::uint8_t> OffscreenRenderer::ReadPixels() const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4, 0);
    // Create accepts only positive sizes, so an empty result can only mean failure; SaveScreenshot
    // relies on that.
    if (!Read(nullptr, 0, 0, width(), height(), rgba.data())) rgba.clear();
    return rgba;
}

// y counts from the bottom row. Bytes map to 0..1, so 51 becomes 0.2; a position outside the frame
// gives Color::Clear().
Color OffscreenRenderer::GetPixel(int x, int y) const {
    std::uint8_t rgba[4];
    if (!Read(nullptr, x, y, 1, 1, rgba)) return Color::Clear();
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

std::optional<std::string> OffscreenRenderer::SaveScreenshot(const std::string& path) const {
    const std::vector<std::uint8_t> rgba = ReadPixels();
    if (rgba.empty()) return "cannot read the offscreen frame back";
    std::string problem = PngEncoder::WriteFile(path, width(), height(), rgba);
    if (problem.empty()) return std::nullopt;
    return problem;
}

void OffscreenRenderer::UploadTexture(Texture2D& texture) {
    // Uploads at once, whatever the revision, so the next draw with this texture has no pixels
    // left to send.
    if (state_->context->MakeCurrent()) state_->renderer->resources().Upload(texture);
}

void OffscreenRenderer::ReleaseTexture(const Texture2D& texture) {
    if (state_->context->MakeCurrent()) state_->renderer->resources().Release(texture);
}

void OffscreenRenderer::ReleaseMesh(const Mesh& mesh) {
    if (state_->context->MakeCurrent()) state_->renderer->resources().Release(mesh);
}

void OffscreenRenderer::ReleaseRenderTexture(const RenderTexture& target) {
    if (state_->context->MakeCurrent()) state_->renderer->resources().Release(target);
}

void OffscreenRenderer::PrepareToDraw(const SurfaceLook& look) {
    if (state_->context->MakeCurrent()) state_->renderer->Prepare(look, state_->frame);
}

void OffscreenRenderer::PrepareToDraw(const UiLook& look) {
    if (state_->context->MakeCurrent()) state_->renderer->Prepare(look, state_->frame);
}

void OffscreenRenderer::PrepareToDraw(const SkyLook& look) {
    if (state_->context->MakeCurrent()) state_->renderer->Prepare(look, state_->frame);
}

void OffscreenRenderer::PrepareToDraw(const ParticleLook& look) {
    if (state_->context->MakeCurrent()) state_->renderer->Prepare(look, state_->frame);
}
