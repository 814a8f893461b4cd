#include "engine/render/gl/ForwardRenderer.h"

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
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

void SetBlending(bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        // The frame's own alpha stays opaque, so screenshots are too.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

const char* KindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return "lit";
        case ShaderKind::Unlit: return "unlit";
        case ShaderKind::Tube: return "tube";
        case ShaderKind::Sky: return "sky surface";
    }
    return "surface";
}

// The shader's fog parameters: linear fog as visibility = x − distance · y, so a fragment pays
// one multiply-add; exponential modes read the density from z.
Vec3 FogParams(const RenderLook& look) {
    const float span = look.fogEndDistance - look.fogStartDistance;
    // No span: clear up to the end, all fog past it.
    const float slope = span == 0.0f ? 1e6f : 1.0f / span;
    return {look.fogEndDistance * slope, slope, look.fogDensity};
}

// Takes a fragment's window position to its view ray's x and y per unit of depth, so the shader
// finds the fragment's distance from its depth alone: (2 / (size · p)) · window − 1 / p for the
// projection's x and y scales p.
Vec4 FogScreen(const Camera& camera, const GpuTarget& target) {
    const Mat4 projection = camera.ProjectionMatrix(camera.AspectFor(Vec2(target.width, target.height)));
    const float px = projection[0][0], py = projection[1][1];
    return {2.0f / (static_cast<float>(target.width) * px), 2.0f / (static_cast<float>(target.height) * py), -1.0f / px,
            -1.0f / py};
}

}  // namespace

std::unique_ptr<ForwardRenderer> ForwardRenderer::Create(std::string& error) {
    std::unique_ptr<ForwardRenderer> renderer(new ForwardRenderer());
    // One variant now, so a source that does not build fails here with its log; the others
    // are built when first drawn with.
    auto& lit = renderer->surfaces_[0].program;
    lit = ShaderProgram::Build("lit", ShaderSources::SurfaceVertex(ShaderKind::Lit, false, 0),
                               ShaderSources::SurfaceFragment(ShaderKind::Lit, false, 0), error);
    if (!lit) return nullptr;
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

ShaderProgram* ForwardRenderer::ProgramFor(const Material& material) {
    const bool textured = material.mainTexture != nullptr;
    // The sky shader is never fogged.
    const int fog = material.shader == ShaderKind::Sky ? 0 : fogMode_;
    Surface& surface =
        surfaces_[(static_cast<std::size_t>(material.shader) * 2 + (textured ? 1 : 0)) * kFogModes + static_cast<std::size_t>(fog)];
    if (!surface.program) {
        if (surface.failed) return nullptr;
        std::string error;
        const std::string name = std::string(KindName(material.shader)) + (textured ? " textured" : "") +
                                 (fog ? " fog " + std::to_string(fog) : "");
        surface.program = ShaderProgram::Build(name, ShaderSources::SurfaceVertex(material.shader, textured, fog),
                                               ShaderSources::SurfaceFragment(material.shader, textured, fog), error);
        if (!surface.program) {
            surface.failed = true;
            Log::Error("Renderer skips what uses " + error);
            return nullptr;
        }
    }
    ShaderProgram& program = *surface.program;
    program.Use();
    if (surface.frame != frame_) {
        surface.frame = frame_;
        const FrameUniforms& u = uniforms_;
        program.Set("uViewProjection", u.viewProjection);
        program.Set("uCameraPosition", u.eye);
        program.Set("uLightDirection", u.lightDirection);
        program.Set("uLightColor", u.lightColor);
        program.Set("uAmbientSky", u.ambientSky);
        program.Set("uAmbientEquator", u.ambientEquator);
        program.Set("uAmbientGround", u.ambientGround);
        program.Set("uFogColor", u.fogColor);
        program.Set("uFogParams", u.fogParams);
        program.Set("uFogScreen", u.fogScreen);
        program.Set("uSkyTop", u.skyTop);
        program.Set("uSkyBottom", u.skyBottom);
        program.Set("uMainTex", 0);
    }
    return &program;
}

void ForwardRenderer::Render(Camera& camera, const GpuTarget& target) {
    ++frame_;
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
    // The sky gradient goes in after the opaque surfaces, where they left the far depth: the
    // same picture, without shading the pixels they cover. As it then covers every pixel they
    // did not, the colour needs no clearing under it.
    bool skyPending = camera.clearFlags == CameraClearFlags::Skybox && settings;
    if (camera.clearFlags == CameraClearFlags::Depth || skyPending) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const Vec3 eye = camera.transform().position();
    const Mat4 viewProjection = ViewProjection(camera, target);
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
        sky_->Set("uInverseViewProjection", glm::inverse(viewProjection));
        sky_->Set("uEye", eye);
        glBindVertexArray(emptyVertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++lastDrawCallCount_;
        lastTriangleCount_ += 1;
    };

    list_.Build({eye, viewProjection, look.FullFogDistance(), camera.nearFieldDistance, camera.hasFocus, camera.focus,
                 camera.focusRadius, camera.focusClearance, camera.clearTopBand});
    if (list_.batches().empty()) {
        drawSky();
        glBindVertexArray(0);
        return;
    }

    const Light* light = Light::Main();
    uniforms_.viewProjection = viewProjection;
    uniforms_.eye = eye;
    uniforms_.lightColor = light ? Rgb(light->color) * light->intensity : Vec3(0.0f);
    uniforms_.lightDirection = light ? Math::SafeNormalize(light->direction()) : Vec3(0, -1, 0);
    uniforms_.ambientSky = Rgb(look.ambientSkyColor) * look.ambientIntensity;
    uniforms_.ambientEquator = Rgb(look.ambientEquatorColor) * look.ambientIntensity;
    uniforms_.ambientGround = Rgb(look.ambientGroundColor) * look.ambientIntensity;
    uniforms_.fogColor = Rgb(look.fogColor);
    uniforms_.fogParams = FogParams(look);
    uniforms_.fogScreen = FogScreen(camera, target);
    uniforms_.skyTop = look.skyTopColor;
    uniforms_.skyBottom = look.skyBottomColor;
    fogMode_ = FogModeOf(look);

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
        // A software rasteriser starts on what has been flushed: handing it the clear and the
        // nearest surfaces now keeps its threads busy while this one prepares the rest of the
        // frame (measured: a crowd frame ≈ 18 % sooner on llvmpipe).
        if (i == 0) glFlush();
    }
    drawSky();
    SetBlending(true);
    for (std::size_t i = list_.firstTransparent(); i < batches.size(); ++i) Draw(batches[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void ForwardRenderer::Prepare(const SurfaceLook& look, const GpuTarget& target) {
    if (!prepareMesh_) {
        prepareMesh_ = std::make_unique<Mesh>();
        prepareMesh_->SetVertices({{0.0f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.1f, 0.0f, 0.0f}});
        prepareMesh_->SetTriangles({0, 1, 2});
        prepareMesh_->RecalculateNormals();
    }
    // A texture of the same sampling, kept only for this draw.
    std::shared_ptr<Texture2D> texture;
    if (look.textured) texture = look.texture.Make();
    Material material(look.shader);
    material.transparent = look.transparent;
    material.mainTexture = texture;

    // A frame of its own, so the program takes these uniforms: no projection, and the triangle
    // over the whole clip volume of a one-pixel viewport, facing the camera whatever is culled.
    ++frame_;
    uniforms_ = FrameUniforms{};
    RenderLook fogged;
    fogged.fog = look.fog;
    fogged.fogMode = look.fogMode;
    fogMode_ = FogModeOf(fogged);
    DrawInstance instance;
    const Mat4 swapXY(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    instance.model = glm::translate(Mat4(1.0f), Vec3(-1.0f, -1.0f, 0.0f)) *
                     (look.cull == CullMode::Front ? swapXY : Mat4(1.0f)) * glm::scale(Mat4(1.0f), Vec3(40.0f, 40.0f, 1.0f));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 1, 1);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    SetBlending(look.transparent);
    DrawBatch batch;
    batch.mesh = prepareMesh_.get();
    batch.material = &material;
    batch.cull = look.cull;
    batch.instanceCount = 1;
    Draw(batch);
    SetBlending(false);
    glBindVertexArray(0);
    if (texture) resources_.Release(*texture);
}

void ForwardRenderer::PrepareSky(const GpuTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_->Use();
    sky_->Set("uInverseViewProjection", Mat4(1.0f));
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void ForwardRenderer::Draw(const DrawBatch& batch) {
    const GpuMesh* mesh = resources_.Prepare(*batch.mesh);
    if (!mesh) return;
    const Material& material = *batch.material;
    ShaderProgram* program = ProgramFor(material);
    if (!program) return;
    if (material.mainTexture) program->Set("uUVTransform", Vec4(material.mainTextureScale, material.mainTextureOffset));
    if (material.shader == ShaderKind::Sky) program->Set("uGradientShift", material.GetFloat("_Position"));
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

    // A run of a long mesh's parts, or all of it.
    const bool whole = batch.indexCount == 0;
    const GLsizei indexCount = whole ? mesh->indexCount : static_cast<GLsizei>(batch.indexCount);
    const std::uintptr_t firstIndex = whole ? 0 : batch.firstIndex;
    const auto count = static_cast<GLsizei>(batch.instanceCount);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)), count);
    if (material.shader == ShaderKind::Sky && !material.transparent) glDepthMask(GL_TRUE);
    lastDrawCount_ += static_cast<int>(batch.renderers);
    ++lastDrawCallCount_;
    lastTriangleCount_ += static_cast<long long>(indexCount / 3) * count;
}
