#include "engine/render/gl/ForwardRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/scene/Engine.h"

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
    for (std::size_t i = 0; i < 4; ++i) {
        renderer->surfaces_[static_cast<std::size_t>(kinds[i])] = ShaderProgram::Build(
            names[i], ShaderSources::SurfaceVertex(), ShaderSources::SurfaceFragment(kinds[i]), error);
        if (!renderer->surfaces_[static_cast<std::size_t>(kinds[i])]) return nullptr;
    }
    renderer->sky_ = ShaderProgram::Build("sky", ShaderSources::SkyVertex(), ShaderSources::SkyFragment(), error);
    if (!renderer->sky_) return nullptr;
    glGenVertexArrays(1, &renderer->emptyVertexArray_);
    return renderer;
}

Mat4 ForwardRenderer::ViewProjection(const Camera& camera, const GpuTarget& target) {
    return camera.ProjectionMatrix(camera.AspectFor(Vec2(target.width, target.height))) * camera.worldToCameraMatrix();
}

void ForwardRenderer::Render(Camera& camera, const GpuTarget& target) {
    lastDrawCount_ = 0;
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
        if (camera.clearFlags == CameraClearFlags::Skybox && settings) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            sky_->Use();
            sky_->Set("uSkyTop", look.skyTopColor);
            sky_->Set("uSkyBottom", look.skyBottomColor);
            glBindVertexArray(emptyVertexArray_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }

    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    const Vec3 eye = camera.transform().position();
    opaque_.clear();
    transparent_.clear();
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
            if (!renderer || !renderer->enabled() || !renderer->mesh || !renderer->sharedMaterial()) continue;
            Material* material = renderer->sharedMaterial().get();
            const float distance = glm::length(renderer->bounds().center() - eye);
            const int order = static_cast<int>(opaque_.size() + transparent_.size());
            (material->transparent ? transparent_ : opaque_).push_back({renderer, material, distance, order});
        }
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        return a.order < b.order;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });

    const Mat4 viewProjection = ViewProjection(camera, target);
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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const DrawItem& item : opaque_) Draw(*item.renderer, ProgramFor(item.material->shader));
    glEnable(GL_BLEND);
    // The frame's own alpha stays opaque, so screenshots are too.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : transparent_) Draw(*item.renderer, ProgramFor(item.material->shader));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void ForwardRenderer::Draw(MeshRenderer& renderer, ShaderProgram& program) {
    const GpuMesh* mesh = resources_.Prepare(*renderer.mesh);
    if (!mesh) return;
    const Material& material = *renderer.sharedMaterial();
    const Mat4 model = renderer.transform().LocalToWorldMatrix();
    program.Use();
    program.Set("uModel", model);
    program.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
    program.Set("uUVTransform", Vec4(material.mainTextureScale, material.mainTextureOffset));
    program.Set("uColor", material.color);
    program.Set("uFlatNormals", mesh->hasNormals ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_.Prepare(material.mainTexture.get()));
    // A mirrored transform turns the winding over.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    CullMode cull = material.cull;
    if (mirrored && cull != CullMode::Off) cull = cull == CullMode::Back ? CullMode::Front : CullMode::Back;
    SetCulling(cull);
    if (material.shader == ShaderKind::Sky) glDepthMask(GL_FALSE);
    glBindVertexArray(mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    if (material.shader == ShaderKind::Sky && !material.transparent) glDepthMask(GL_TRUE);
    ++lastDrawCount_;
    lastTriangleCount_ += mesh->indexCount / 3;
}
