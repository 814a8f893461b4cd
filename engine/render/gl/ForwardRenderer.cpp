#include "engine/render/gl/ForwardRenderer.h"

#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/ShaderSources.h"

namespace {

int FogModeOf(const RenderLook& look) {
    if (!look.fog) return 0;
    switch (look.fogMode) {
        case FogMode::Linear: return 1;
        case FogMode::Exponential: return 2;
        case FogMode::ExponentialSquared: return 3;
    }
    return 0;
}

void SetCulling(CullMode mode) {
    if (mode == CullMode::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
}

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

std::unique_ptr<ForwardRenderer> ForwardRenderer::Create(std::string& error) {
    std::unique_ptr<ForwardRenderer> renderer(new ForwardRenderer());
    const ShaderKind kinds[] = {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Tube, ShaderKind::Sky};
    const char* names[] = {"lit", "unlit", "tube", "sky surface"};
    for (std::size_t i = 0; i < 4; ++i)
        for (int textured = 0; textured < 2; ++textured) {
            auto& program = renderer->surfaces_[static_cast<std::size_t>(kinds[i]) * 2 + textured];
            program = ShaderProgram::Build(std::string(names[i]) + (textured ? " textured" : ""),
                                           ShaderSources::SurfaceVertex(), ShaderSources::SurfaceFragment(kinds[i], textured),
                                           error);
            if (!program) return nullptr;
        }
    renderer->sky_ = ShaderProgram::Build("sky", ShaderSources::SkyVertex(), ShaderSources::SkyFragment(), error);
    if (!renderer->sky_) return nullptr;
    glGenVertexArrays(1, &renderer->emptyVertexArray_);
    glGenBuffers(1, &renderer->instanceBuffer_);
    return renderer;
}

ForwardRenderer::~ForwardRenderer() {
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteBuffers(1, &instanceBuffer_);
}

Mat4 ForwardRenderer::ViewProjection(const Camera& camera, const GpuTarget& target) {
    return camera.ProjectionMatrix(camera.AspectFor(Vec2(target.width, target.height))) * camera.worldToCameraMatrix();
}

void ForwardRenderer::Render(Camera& camera, const GpuTarget& target) {
    lastDrawCount_ = 0;
    lastDrawCallCount_ = 0;
    lastTriangleCount_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // Left-handed world, clockwise front faces, and a projection that keeps the handedness.
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    const RenderSettings* settings = RenderSettings::Current();
    const RenderLook look = settings ? settings->look : RenderLook{};
    const Color background = camera.backgroundColor;
    if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The sky gradient goes in after the opaque surfaces, where they left the far depth: the
    // same picture, without shading the pixels they cover.
    bool skyPending = camera.clearFlags == CameraClearFlags::Skybox && settings;
    auto drawSky = [&] {
        if (!skyPending) return;
        skyPending = false;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        sky_->Use();
        sky_->Set("uSkyTop", look.skyTopColor);
        sky_->Set("uSkyBottom", look.skyBottomColor);
        glBindVertexArray(emptyVertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++lastDrawCallCount_;
        lastTriangleCount_ += 1;
    };

    const Vec3 eye = camera.transform().position();
    const Mat4 viewProjection = ViewProjection(camera, target);
    list_.Build({eye, viewProjection, look.FullFogDistance()});
    if (list_.batches().empty()) {
        drawSky();
        glBindVertexArray(0);
        return;
    }

    const Light* light = Light::Main();
    const Vec3 lightColor = light ? Rgb(light->color) * light->intensity : Vec3(0.0f);
    const Vec3 lightDirection = light ? Math::SafeNormalize(light->direction()) : Vec3(0, -1, 0);
    for (auto& program : surfaces_) {
        program->Use();
        program->Set("uViewProjection", viewProjection);
        program->Set("uCameraPosition", eye);
        program->Set("uLightDirection", lightDirection);
        program->Set("uLightColor", lightColor);
        program->Set("uAmbientSky", Rgb(look.ambientSkyColor) * look.ambientIntensity);
        program->Set("uAmbientEquator", Rgb(look.ambientEquatorColor) * look.ambientIntensity);
        program->Set("uAmbientGround", Rgb(look.ambientGroundColor) * look.ambientIntensity);
        program->Set("uFogMode", FogModeOf(look));
        program->Set("uFogColor", Rgb(look.fogColor));
        program->Set("uFogParams", Vec3(look.fogStartDistance, look.fogEndDistance, look.fogDensity));
        program->Set("uSkyTop", look.skyTopColor);
        program->Set("uSkyBottom", look.skyBottomColor);
        program->Set("uMainTex", 0);
    }
    const auto& instances = list_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)), instances.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const auto& batches = list_.batches();
    for (std::size_t i = 0; i < list_.firstTransparent(); ++i) {
        // Sky-shader surfaces write no depth: the background must be under them already.
        if (batches[i].material->shader == ShaderKind::Sky) drawSky();
        Draw(batches[i]);
    }
    drawSky();
    glEnable(GL_BLEND);
    // The frame's own alpha stays opaque, so screenshots are too.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = list_.firstTransparent(); i < batches.size(); ++i) Draw(batches[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void ForwardRenderer::Draw(const DrawBatch& batch) {
    const GpuMesh* mesh = resources_.Prepare(*batch.mesh);
    if (!mesh) return;
    const Material& material = *batch.material;
    ShaderProgram& program = ProgramFor(material);
    program.Use();
    program.Set("uUVTransform", Vec4(material.mainTextureScale, material.mainTextureOffset));
    program.Set("uFlatNormals", mesh->hasNormals ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_.Prepare(material.mainTexture.get()));
    SetCulling(batch.cull);
    if (material.shader == ShaderKind::Sky) glDepthMask(GL_FALSE);

    // The mesh's vertex array reads this batch's run of the instance buffer.
    glBindVertexArray(mesh->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::uintptr_t base = static_cast<std::uintptr_t>(batch.firstInstance) * sizeof(DrawInstance);
    auto attribute = [&](GLuint slot, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(slot, 1);
    };
    for (GLuint column = 0; column < 4; ++column)
        attribute(ShaderSources::InstanceModel + column, 4, offsetof(DrawInstance, model) + column * sizeof(Vec4));
    for (GLuint column = 0; column < 3; ++column)
        attribute(ShaderSources::InstanceNormalMatrix + column, 3,
                  offsetof(DrawInstance, normalMatrix) + column * sizeof(glm::vec3));
    attribute(ShaderSources::InstanceColor, 4, offsetof(DrawInstance, color));

    const auto count = static_cast<GLsizei>(batch.instanceCount);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    if (material.shader == ShaderKind::Sky && !material.transparent) glDepthMask(GL_TRUE);
    lastDrawCount_ += count;
    ++lastDrawCallCount_;
    lastTriangleCount_ += static_cast<long long>(mesh->indexCount / 3) * count;
}
