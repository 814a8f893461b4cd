#include "engine/render/DrawList.h"

#include <algorithm>
#include <limits>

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
           a.renderQueue == b.renderQueue && cullA == cullB &&
           (a.shader != ShaderKind::Sky || a.GetFloat("_Position") == b.GetFloat("_Position"));
}

// Whether the segment from a to b passes through the box (slabs).
bool SegmentHitsBox(Vec3 a, Vec3 b, const Bounds& box) {
    float enter = 0.0f, leave = 1.0f;
    const Vec3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
            continue;
        }
        float t0 = (box.min[axis] - a[axis]) / d[axis], t1 = (box.max[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

bool DrawList::InTheWay(const View& view, const Bounds& box) {
    if (view.nearFieldDistance > 0.0f && DistanceToBounds(view.eye, box) < view.nearFieldDistance) return true;
    const Mat4& vp = view.viewProjection;
    // A perspective view's clip w is the depth in front of the eye.
    const bool perspective = vp[0][3] != 0.0f || vp[1][3] != 0.0f || vp[2][3] != 0.0f;
    bool inBand = view.clearTopBand > 0.0f;
    float nearestDepth = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z);
        const Vec4 clip = vp * Vec4(corner, 1.0f);
        nearestDepth = std::min(nearestDepth, clip.w);
        // Wholly in front of the eye and wholly above the band's lower edge on the screen.
        inBand = inBand && clip.w > 0.0f && clip.y / clip.w > 1.0f - 2.0f * view.clearTopBand;
    }
    if (inBand) return true;
    // Low in a corner of the picture a part is farther from the eye than straight ahead at the
    // same depth, yet as large on the screen: the near field goes by depth too.
    if (perspective && view.nearFieldDistance > 0.0f && nearestDepth < view.nearFieldDistance) return true;
    if (!view.hasFocus) return false;
    const Vec3 toFocus = view.focus - view.eye;
    const float length = glm::length(toFocus);
    if (length <= view.focusClearance) return false;
    const Vec3 end = view.eye + toFocus * ((length - view.focusClearance) / length);
    const Vec3 pad(view.focusRadius);
    return SegmentHitsBox(view.eye, end, Bounds{box.min - pad, box.max + pad});
}

void DrawList::Build(const View& view) {
    opaque_.clear();
    transparent_.clear();
    batches_.clear();
    instances_.clear();
    firstTransparent_ = 0;
    visible_ = 0;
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
            if (!frustum.Intersects(box) || (fogged && DistanceToBounds(view.eye, box) > view.fullFogDistance) ||
                (renderer->clearsView && InTheWay(view, box))) {
                ++culled_;
                continue;
            }
            const Item whole{renderer, material, renderer->mesh->ContentHash(), EffectiveCull(material->cull, model),
                             model, glm::length(box.center() - view.eye), order++, 0, 0, true};
            // A mesh's own parts may hold far runs past its full detail: never drawn whole.
            if (renderer->mesh->Parts().size() <= 1 && !renderer->mesh->HasOwnParts()) {
                Add(whole);
            } else if (!AddVisibleRuns(whole, frustum, view, fogged)) {
                ++culled_;
                continue;
            }
            ++visible_;
        }
    }

    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const Material& ma = *a.material;
        const Material& mb = *b.material;
        if (ma.renderQueue != mb.renderQueue) return ma.renderQueue < mb.renderQueue;
        if (ma.shader != mb.shader) return ma.shader < mb.shader;
        if (a.geometry != b.geometry) return a.geometry < b.geometry;
        if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
        if (a.indexCount != b.indexCount) return a.indexCount < b.indexCount;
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

void DrawList::Add(const Item& item) { (item.material->transparent ? transparent_ : opaque_).push_back(item); }

bool DrawList::AddVisibleRuns(const Item& whole, const Frustum& frustum, const View& view, bool fogged) {
    const Mesh& mesh = *whole.renderer->mesh;
    Item run = whole;
    bool open = false, any = false, wholeMesh = !mesh.HasOwnParts();
    std::uint32_t end = 0;  // one past the open run's last index
    auto close = [&] {
        if (!open) return;
        Add(run);
        run.firstRun = false;
        open = false;
    };
    for (const MeshPart& part : mesh.Parts()) {
        const Bounds box = TransformBounds(part.bounds, whole.model);
        const float nearest = DistanceToBounds(view.eye, box);
        if (!frustum.Intersects(box) || (fogged && nearest > view.fullFogDistance)) {
            wholeMesh = false;
            close();
            continue;
        }
        const bool far = part.farIndexCount > 0 && nearest >= mesh.farDistance;
        const std::uint32_t first = far ? part.farFirstIndex : part.firstIndex;
        const std::uint32_t count = far ? part.farIndexCount : part.indexCount;
        const float distance = glm::length(box.center() - view.eye);
        // Neighbours in the triangle list draw as one run.
        if (open && first != end) close();
        if (!open) {
            run.firstIndex = first;
            run.indexCount = 0;
            run.distance = distance;
            open = any = true;
        }
        run.indexCount += count;
        run.distance = std::min(run.distance, distance);
        end = first + count;
    }
    if (wholeMesh) {
        // Every part in view, and they are the whole list: the whole mesh, which batches with
        // other copies of it.
        run.firstIndex = 0;
        run.indexCount = 0;
    }
    close();
    return any;
}

void DrawList::AppendBatches(const std::vector<Item>& items) {
    for (const Item& item : items) {
        // Opaque and transparent states never match, so the two lists never share a batch.
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        if (!last || last->mesh->ContentHash() != item.geometry || last->firstIndex != item.firstIndex ||
            last->indexCount != item.indexCount || !SameState(*last->material, last->cull, *item.material, item.cull)) {
            batches_.push_back({item.renderer->mesh.get(), item.material, item.cull,
                                static_cast<std::uint32_t>(instances_.size()), 0, item.firstIndex, item.indexCount, 0,
                                item.distance});
            last = &batches_.back();
        }
        ++last->instanceCount;
        if (item.firstRun) ++last->renderers;
        last->distance = std::min(last->distance, item.distance);
        // Of meshes alike, the oldest stands for them all: the same one frame after frame, so
        // the device holds one copy rather than taking up whichever is nearest.
        if (item.renderer->mesh->id() < last->mesh->id()) last->mesh = item.renderer->mesh.get();
        instances_.push_back({item.model, glm::transpose(glm::inverse(glm::mat3(item.model))), item.material->color});
    }
}
