#include "engine/render/gl/FrameRenderer.h"

#include "engine/render/Camera.h"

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

bool FrameRenderer::RenderFrame(const GpuTarget& target) {
    stats_ = {};
    Camera* camera = Camera::main();
    if (camera) {
        RenderCamera(*camera, target);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_->DrawOverlay(target, resources(), stats_);
    return camera != nullptr;
}
