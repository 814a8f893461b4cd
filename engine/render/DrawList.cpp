#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"

namespace {

// A mirrored transform turns the winding over.
CullMode EffectiveCull(CullMode cull, const Mat4& model) {
    if (cull == CullMode::Off || glm::determinant(glm::mat3(model)) >= 0.0f) return cull;
    return cull == CullMode::Back ? CullMode::Front : CullMode::Back;
}

std::uint64_t TextureId(const Material& m) { return m.mainTexture ? m.mainTexture->id() : 0; }

bool LessUv(Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Everything but the colour: what one draw call shares.
bool SameState(const Material& a, CullMode cullA, const Material& b, CullMode cullB) {
    return a.shader == b.shader && a.mainTexture == b.mainTexture && a.mainTextureScale == b.mainTextureScale &&
           a.mainTextureOffset == b.mainTextureOffset && a.transparent == b.transparent &&
           a.renderQueue == b.renderQueue && cullA == cullB;
}

}  // namespace

void DrawList::Build(const View& view) {
    opaque_.clear();
    transparent_.clear();
    batches_.clear();
    instances_.clear();
    firstTransparent_ = 0;
    culled_ = 0;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;

    const Frustum frustum(view.viewProjection);
    int order = 0;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
            if (!renderer || !renderer->enabled() || !renderer->mesh || !renderer->sharedMaterial()) continue;
            const Material* material = renderer->sharedMaterial().get();
            const Mat4 model = renderer->transform().LocalToWorldMatrix();
            const Bounds box = TransformBounds(renderer->mesh->bounds(), model);
            // The sky shader is never fogged: only the frustum can hide it.
            const bool fogged = material->shader != ShaderKind::Sky;
            if (!frustum.Intersects(box) || (fogged && DistanceToBounds(view.eye, box) > view.fullFogDistance)) {
                ++culled_;
                continue;
            }
            const Item item{renderer, material, renderer->mesh->ContentHash(), EffectiveCull(material->cull, model),
                            model, glm::length(box.center() - view.eye), order++};
            (material->transparent ? transparent_ : opaque_).push_back(item);
        }
    }

    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const Material& ma = *a.material;
        const Material& mb = *b.material;
        if (ma.renderQueue != mb.renderQueue) return ma.renderQueue < mb.renderQueue;
        if (ma.shader != mb.shader) return ma.shader < mb.shader;
        if (a.geometry != b.geometry) return a.geometry < b.geometry;
        if (TextureId(ma) != TextureId(mb)) return TextureId(ma) < TextureId(mb);
        if (ma.mainTextureScale != mb.mainTextureScale) return LessUv(ma.mainTextureScale, mb.mainTextureScale);
        if (ma.mainTextureOffset != mb.mainTextureOffset) return LessUv(ma.mainTextureOffset, mb.mainTextureOffset);
        if (a.cull != b.cull) return a.cull < b.cull;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    AppendBatches(opaque_);
    // Near to far, so that what the near ones hide fails the depth test before it is shaded;
    // the sky shader writes no depth and keeps to the end of its queue.
    std::stable_sort(batches_.begin(), batches_.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        const bool skyA = a.material->shader == ShaderKind::Sky, skyB = b.material->shader == ShaderKind::Sky;
        if (skyA != skyB) return skyB;
        return a.distance < b.distance;
    });
    firstTransparent_ = batches_.size();
    AppendBatches(transparent_);
}

void DrawList::AppendBatches(const std::vector<Item>& items) {
    for (const Item& item : items) {
        // Opaque and transparent states never match, so the two lists never share a batch.
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        if (!last || last->mesh->ContentHash() != item.geometry ||
            !SameState(*last->material, last->cull, *item.material, item.cull)) {
            batches_.push_back({item.renderer->mesh.get(), item.material, item.cull,
                                static_cast<std::uint32_t>(instances_.size()), 0, item.distance});
            last = &batches_.back();
        }
        ++last->instanceCount;
        last->distance = std::min(last->distance, item.distance);
        // Of meshes alike, the oldest stands for them all: the same one frame after frame, so
        // the device holds one copy rather than taking up whichever is nearest.
        if (item.renderer->mesh->id() < last->mesh->id()) last->mesh = item.renderer->mesh.get();
        instances_.push_back({item.model, glm::transpose(glm::inverse(glm::mat3(item.model))), item.material->color});
    }
}
