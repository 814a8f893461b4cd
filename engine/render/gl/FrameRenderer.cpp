/*
 * Composes a frame from separate renderers: surfaces first, then particles and world UI through
 * the same view-projection, then overlay UI on top. Draw statistics gather in one record, cleared
 * at the start of a full frame. The preparing calls instead draw a single look ahead of use and
 * put back the colour of the pixel it covers.
 */
#include "engine/render/gl/FrameRenderer.h"

#include "engine/render/Camera.h"

namespace {

// The corner pixel of a target, kept while a preparing draw covers it and put back after.
class KeptCorner {
public:
    explicit KeptCorner(const GpuTarget& target) : target_(target), kept_(ReadTargetPixels(target, 0, 0, 1, 1, rgba_)) {}
    ~KeptCorner() {
        if (!kept_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        // glClear ignores the viewport but obeys the scissor box and colour mask, so these confine
        // it to the one pixel and let all four channels through.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(rgba_[0] / 255.0f, rgba_[1] / 255.0f, rgba_[2] / 255.0f, rgba_[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    KeptCorner(const KeptCorner&) = delete;
    KeptCorner& operator=(const KeptCorner&) = delete;

private:
    const GpuTarget& target_;
    // Must stay declared before kept_: members initialise in declaration order, so this zeroing
    // would otherwise wipe the pixel just read.
    std::uint8_t rgba_[4] = {};
    bool kept_;
};

}  // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::Create(std::string& error) {
    std::unique_ptr<FrameRenderer> renderer(new FrameRenderer());
    renderer->forward_ = ForwardRenderer::Create(error);
    if (!renderer->forward_) return nullptr;
    renderer->ui_ = UiRenderer::Create(error);
    if (!renderer->ui_) return nullptr;
    renderer->particles_ = ParticleRenderer::Create(error);
    if (!renderer->particles_) return nullptr;
    return renderer;
}

void FrameRenderer::RenderCamera(Camera& camera, const GpuTarget& target) {
    forward_->Render(camera, target);
    stats_.Add(forward_->lastDrawCallCount(), forward_->lastTriangleCount());
    const Mat4 viewProjection = ForwardRenderer::ViewProjection(camera, target);
    particles_->Draw(camera, viewProjection, resources(), stats_);
    ui_->DrawWorld(camera, viewProjection, target, resources(), stats_);
}

// Without a main camera the target is cleared to opaque black, the overlay is still drawn and the
// result is false.
bool FrameRenderer::RenderFrame(const GpuTarget& target) {
    stats_ = {};
    Camera* camera = Camera::main();
    if (camera) {
        RenderCamera(*camera, target);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        // glClear leaves depth untouched while depth writes are off.
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_->DrawOverlay(target, resources(), stats_);
    return camera != nullptr;
}

// Every camera's frame clears depth, so only the colour needs putting back.
void FrameRenderer::Prepare(const SurfaceLook& look, const GpuTarget& target) {
    // Constructed before the draw to read the pixel; its destructor restores it once the draw has
    // returned.
    const KeptCorner corner(target);
    forward_->Prepare(look, target);
}

void FrameRenderer::Prepare(const UiLook& look, const GpuTarget& target) {
    const KeptCorner corner(target);
    ui_->Prepare(look, target, resources());
}

void FrameRenderer::Prepare(const SkyLook&, const GpuTarget& target) {
    const KeptCorner corner(target);
    forward_->PrepareSky(target);
}

void FrameRenderer::Prepare(const ParticleLook& look, const GpuTarget& target) {
    const KeptCorner corner(target);
    particles_->Prepare(look, target, resources());
}
