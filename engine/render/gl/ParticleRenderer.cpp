/*
 * Draws the scene's particle effects as instanced quads that face the camera. Draw gathers the
 * live effects into one array of instances, splits it into runs that share a texture, uploads it
 * once and issues one draw call per run. Begin and End bracket the drawing with the blend and
 * depth state it needs, and Prepare goes through the same pair with a single sprite so that the
 * driver meets the same state early. Framebuffer and viewport are the caller's business in Draw,
 * while Prepare sets its own.
 */
#include "engine/render/gl/ParticleRenderer.h"

#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/scene/Engine.h"

namespace {
// Position 3, size 1, colour 4.
constexpr int FloatsPerInstance = 8;
}

std::unique_ptr<ParticleRenderer> ParticleRenderer::Create(std::string& error) {
    std::unique_ptr<ParticleRenderer> renderer(new ParticleRenderer());
    renderer->program_ =
        ShaderProgram::Build("particles", ShaderSources::ParticleVertex(), ShaderSources::ParticleFragment(), error);
    if (!renderer->program_) return nullptr;
    glGenVertexArrays(1, &renderer->vertexArray_);
    glGenBuffers(1, &renderer->instanceBuffer_);
    glBindVertexArray(renderer->vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->instanceBuffer_);
    const GLsizei stride = FloatsPerInstance * sizeof(float);
    // Enabling and divisors are stored in the vertex array, so they are set just once here; later
    // calls only move the pointers.
    glEnableVertexAttribArray(ShaderSources::ParticleCentre);
    glVertexAttribPointer(ShaderSources::ParticleCentre, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 advances the attribute per particle instead of per vertex, so the four
    // corners of a quad share the same values.
    glVertexAttribDivisor(ShaderSources::ParticleCentre, 1);
    glEnableVertexAttribArray(ShaderSources::ParticleColor);
    glVertexAttribPointer(ShaderSources::ParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(ShaderSources::ParticleColor, 1);
    glBindVertexArray(0);
    return renderer;
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &instanceBuffer_);
}

// Effects keep the order of the engine's object list and are not sorted by depth.
void ParticleRenderer::Draw(const Camera& camera, const Mat4& viewProjection, GpuResources& resources,
                            FrameStats& stats) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    instances_.clear();
    runs_.clear();
    int total = 0;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        const ParticleSystem* effect = object->GetComponent<ParticleSystem>();
        if (!effect || !effect->enabled() || effect->particleCount() == 0) continue;
        // An effect on a screen canvas lives in canvas units: the UI pass draws it.
        if (const Canvas* canvas = Canvas::Of(*object); canvas && canvas->renderMode == RenderMode::ScreenSpaceOverlay)
            continue;
        const Material* material = effect->material.get();
        const Color tint = material ? material->color : Color::White();
        const Texture2D* texture = material ? material->mainTexture.get() : nullptr;
        // Only neighbours with the same texture are merged, which keeps the drawing order. Effects
        // of 10 and 5 particles with texture A, then 20 with B, give the runs (A, first 0, count
        // 15) and (B, first 15, count 20).
        if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, total, 0});
        const int count = effect->particleCount();
        const Particle* particles = effect->particles();
        for (int i = 0; i < count; ++i) {
            const Particle& p = particles[i];
            const float values[FloatsPerInstance] = {p.position.x,       p.position.y,       p.position.z,
                                                     p.size,             p.color.r * tint.r, p.color.g * tint.g,
                                                     p.color.b * tint.b, p.color.a * tint.a};
            instances_.insert(instances_.end(), std::begin(values), std::end(values));
        }
        runs_.back().count += count;
        total += count;
    }
    if (runs_.empty()) return;

    // Must come before the pointers are set, since it binds the vertex array that stores them.
    Begin(viewProjection, camera.transform().right(), camera.transform().up());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                 GL_STREAM_DRAW);
    // Selected before the loop because resources.Prepare may itself bind a texture on the active
    // unit.
    glActiveTexture(GL_TEXTURE0);
    const GLsizei stride = FloatsPerInstance * sizeof(float);
    for (const Run& run : runs_) {
        // Each run starts the instance attributes at its own first particle.
        const auto base = static_cast<std::uintptr_t>(run.first) * stride;
        // OpenGL ES 3.0 draws have no first-instance argument, so the pointers move instead. With
        // a stride of 32 bytes, a run starting at particle 15 has its centres at byte 480 and its
        // colours at byte 496. The pointer also captures the bound array buffer, so the instance
        // buffer must still be bound here.
        glVertexAttribPointer(ShaderSources::ParticleCentre, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(ShaderSources::ParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 4 * sizeof(float)));
        glBindTexture(GL_TEXTURE_2D, resources.Prepare(run.texture));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, run.count);
        // A strip of four vertices makes two triangles per particle.
        stats.Add(1, 2LL * run.count);
    }
    End();
}

void ParticleRenderer::Begin(const Mat4& viewProjection, Vec3 right, Vec3 up) {
    program_->Use();
    program_->Set("uViewProjection", viewProjection);
    program_->Set("uCameraRight", right);
    program_->Set("uCameraUp", up);
    program_->Set("uTexture", 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Particles are still tested against the depth already drawn, but write none, so that
    // overlapping sprites blend instead of cutting each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that an opaque target stays opaque: 0.5 over 1.0
    // gives 0.5 + 1.0 * 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
}

void ParticleRenderer::End() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must be back on before the next clear, because glClear leaves the depth buffer
    // alone while the mask is off.
    glDepthMask(GL_TRUE);
}

void ParticleRenderer::Prepare(const ParticleLook& look, const GpuTarget& target, GpuResources& resources) {
    std::unique_ptr<Texture2D> texture;
    if (look.textured) texture = look.texture.Make();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 1, 1);
    // No projection, and a sprite much larger than the clip volume of a one-pixel viewport.
    Begin(Mat4(1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    const float sprite[FloatsPerInstance] = {0.0f, 0.0f, 0.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof sprite, sprite, GL_STREAM_DRAW);
    const GLsizei stride = FloatsPerInstance * sizeof(float);
    // Draw leaves the pointers at its last run; without this reset the single sprite could be read
    // from beyond the end of its 32-byte buffer.
    glVertexAttribPointer(ShaderSources::ParticleCentre, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(ShaderSources::ParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.Prepare(texture.get()));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
    End();
    // The texture is a temporary of this call, so its cache entry goes before the object does. An
    // untextured look uses the shared white texel, which stays.
    if (texture) resources.Release(*texture);
}
