/*
 * Draws canvases as alpha-blended triangles, either stretched over the target or standing in the
 * world and turned to the camera. Each pass collects its canvases in sorting order and has
 * builder_ turn them into vertices, indices and batches; Submit then uploads these and draws batch
 * by batch between Begin and End. canvases_ and builder_ are scratch space shared by the passes,
 * so their contents last only until the next one. The callers choose the framebuffer, viewport and
 * depth test before Submit; Begin sets the rest.
 */
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string& error) {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    renderer->program_ = ShaderProgram::Build("ui", ShaderSources::UiVertex(), ShaderSources::UiFragment(), error);
    if (!renderer->program_) return nullptr;
    glGenVertexArrays(1, &renderer->vertexArray_);
    glGenBuffers(1, &renderer->vertexBuffer_);
    glGenBuffers(1, &renderer->indexBuffer_);
    // The vertex array records the element buffer and, with each attribute pointer, the array
    // buffer bound at that moment, so all three are bound before the pointers are set. The slots
    // must match the UI vertex shader's locations 0, 2 and 3.
    glBindVertexArray(renderer->vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer->indexBuffer_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(ShaderSources::Position);
    glVertexAttribPointer(ShaderSources::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(ShaderSources::UV);
    glVertexAttribPointer(ShaderSources::UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(ShaderSources::VertexColor);
    glVertexAttribPointer(ShaderSources::VertexColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    // Unbound so that a later element buffer binding elsewhere does not change this array's
    // record.
    glBindVertexArray(0);
    return renderer;
}

UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void UiRenderer::CollectCanvases(RenderMode mode, std::vector<Canvas*>& out) {
    out.clear();
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        Canvas* canvas = object->GetComponent<Canvas>();
        // A canvas counts only when Canvas::Of names it for its own object; one for which Of gives
        // another canvas is not collected separately.
        if (canvas && canvas->enabled() && canvas->renderMode == mode && Canvas::Of(*object) == canvas)
            out.push_back(canvas);
    }
    // Lower orders are drawn first and so lie underneath. Being stable, the sort keeps the
    // engine's object order among equals: A, B, C with orders 1, 0, 1 come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

// Replaces the canvas's own rotation with the camera's, keeping its position and scale. Read right
// to left: world points go back to the canvas's local space, then are scaled, turned like the
// camera and moved to the canvas's position.
Mat4 UiRenderer::WorldPlacement(const Canvas& canvas, const Camera& camera) {
    const Transform& t = canvas.transform();
    const Mat4 facing = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(camera.transform().rotation()) *
                        glm::scale(Mat4(1.0f), t.lossyScale());
    return facing * t.WorldToLocalMatrix();
}

void UiRenderer::DrawOverlay(const GpuTarget& target, GpuResources& resources, FrameStats& stats) {
    CollectCanvases(RenderMode::ScreenSpaceOverlay, canvases_);
    if (canvases_.empty()) return;
    builder_.Clear();
    Font* font = Font::Default();
    const float w = static_cast<float>(target.width), h = static_cast<float>(target.height);
    for (Canvas* canvas : canvases_) {
        canvas->Refresh();
        const Vec2 size = canvas->Size();
        // The whole canvas covers the whole target, whatever size the engine's screen is.
        const Mat4 placement = glm::scale(Mat4(1.0f), Vec3(w / size.x, h / size.y, 0.0f));
        // The third argument is target pixels per canvas unit: a canvas 540 units high on a target
        // 1080 pixels high gives 2.
        builder_.AddCanvas(*canvas, placement, h / size.y, font);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    // The projection takes target pixels, with the origin at the bottom left. A zero fade vector
    // switches the shader's world fading off, which leaves the eye without effect.
    Submit(glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f), Vec3(0.0f), Vec3(0.0f), resources, stats);
}

void UiRenderer::DrawWorld(const Camera& camera, const Mat4& viewProjection, const GpuTarget& target,
                           GpuResources& resources, FrameStats& stats) {
    CollectCanvases(RenderMode::WorldSpace, canvases_);
    if (canvases_.empty()) return;
    Font* font = Font::Default();
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    // Pixels covered by one world unit at depth 1 under perspective: 1080 pixels and a 60 degree
    // field of view give 1080 / (2 * 0.577), about 935. Dividing by depth gives the figure further
    // away.
    const float pixelsPerWorldUnitAtOne =
        static_cast<float>(target.height) / (2.0f * std::tan(camera.fieldOfView * Math::Deg2Rad * 0.5f));
    const float fullFog = RenderSettings::CurrentLook().FullFogDistance();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // The scene's labels first, depth-tested; then those that no mesh may cover.
    for (const bool overScene : {false, true}) {
        // Submit draws all the builder holds, so without this the first pass's labels would be
        // drawn again over the scene.
        builder_.Clear();
        for (Canvas* canvas : canvases_) {
            if (canvas->overScene != overScene) continue;
            const Transform& t = canvas->transform();
            // Facing the camera, the whole canvas lies at one depth: wholly faded out when that is
            // near, wholly in the fog when even it is past the full fog. Either way a large quad
            // of nothing, left out rather than blended.
            const float depth = glm::dot(t.position() - eye, forward);
            // The shader hides by distance from the eye, which is never less than depth along
            // forward, so a canvas dropped here for fog would have been hidden there as well.
            if (depth <= kNearHide || depth > fullFog) continue;
            // The near plane bounds the divisor, so the pixel scale cannot grow without limit
            // close to the eye.
            const float distance = std::max(depth, camera.nearClipPlane);
            // The sign is dropped so a mirrored canvas still gets a positive pixel scale. A scale
            // of 0.01 at depth 10, with 935 pixels per unit at depth 1, gives 0.935 pixels per
            // canvas unit.
            const float unitsPerCanvasUnit = std::abs(t.lossyScale().y);
            builder_.AddCanvas(*canvas, WorldPlacement(*canvas, camera),
                               unitsPerCanvasUnit * pixelsPerWorldUnitAtOne / distance, font);
        }
        if (overScene) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        }
        // The cap gives the shader a finite fog distance even where the look's is infinite.
        Submit(viewProjection, eye, Vec3(kNearHide, kNearFadeStart, std::min(fullFog, 1e30f)), resources, stats);
    }
    // The second pass ends with the depth test off.
    glEnable(GL_DEPTH_TEST);
}

void UiRenderer::Submit(const Mat4& projection, Vec3 eye, Vec3 worldFade, GpuResources& resources, FrameStats& stats) {
    if (builder_.indices().empty()) return;
    // Begin binds the vertex array, which must precede the element buffer binding below, as that
    // is recorded in whichever array is bound.
    Begin(projection, eye, worldFade);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Fresh storage on each call spares the driver from waiting for earlier draws that still read
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(builder_.vertices().size() * sizeof(UiVertex)),
                 builder_.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(builder_.indices().size() * sizeof(std::uint32_t)),
                 builder_.indices().data(), GL_STREAM_DRAW);
    // Unit 0 is the one Begin gives to uTexture.
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& batch : builder_.batches()) {
        glBindTexture(GL_TEXTURE_2D, resources.Prepare(batch.texture));
        // With an element buffer bound, the last argument is a byte offset into it: firstIndex 6
        // starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        stats.Add(1, batch.indexCount / 3);
    }
    End();
}

void UiRenderer::Begin(const Mat4& projection, Vec3 eye, Vec3 worldFade) {
    glDisable(GL_CULL_FACE);
    // Blended quads still obey the depth test when it is on, but must not hide what is drawn after
    // them at the same depth or behind.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends by alpha; the frame's own alpha stays opaque, so screenshots are too.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    program_->Set("uProjection", projection);
    program_->Set("uTexture", 0);
    program_->Set("uEye", eye);
    program_->Set("uWorldFade", worldFade);
    glBindVertexArray(vertexArray_);
}

void UiRenderer::End() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask too, so leaving it off would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
}

// Draws one triangle in the state that a real canvas of this look would use, so the driver does
// its first-use work now. It leaves the depth test on, whichever way the look had it.
void UiRenderer::Prepare(const UiLook& look, const GpuTarget& target, GpuResources& resources) {
    std::unique_ptr<Texture2D> texture;
    if (look.textured) texture = look.texture.Make();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // Confines the draw to the target's bottom left pixel.
    glViewport(0, 0, 1, 1);
    if (look.depthTested) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // No projection, and the triangle over the whole clip volume of a one-pixel viewport.
    Begin(Mat4(1.0f), Vec3(0.0f), look.depthTested ? Vec3(kNearHide, kNearFadeStart, 1e30f) : Vec3(0.0f));
    const Color white = Color::White();
    // The long edge from (-1, 3) to (3, -1) passes through (1, 1), so this one triangle covers the
    // whole clip square.
    const UiVertex vertices[] = {{Vec3(-1.0f, -1.0f, 0.0f), Vec2(0.0f), white},
                                 {Vec3(-1.0f, 3.0f, 0.0f), Vec2(0.0f, 1.0f), white},
                                 {Vec3(3.0f, -1.0f, 0.0f), Vec2(1.0f, 0.0f), white}};
    const std::uint32_t indices[] = {0, 1, 2};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.Prepare(texture.get()));
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    End();
    glEnable(GL_DEPTH_TEST);
    // The texture object dies on return, so its GPU side is released while there is still an
    // object to name it by.
    if (texture) resources.Release(*texture);
}
