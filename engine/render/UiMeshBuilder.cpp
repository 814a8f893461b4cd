/*
 * Flattens UI trees into one vertex list, one index list and a run of batches, one batch for each
 * unbroken stretch of triangles with the same texture. AddCanvas stores the placement, scale and
 * font, then walks the objects depth first; graphics and particles end up in Quad or Triangle,
 * which transform the corners and append them. Emission order is drawing order, so later triangles
 * cover earlier ones. Call Clear before building a new mesh, as AddCanvas only appends.
 */
#include "engine/render/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Takes `fraction` of `whole`: x 10 and width 100 with fraction x 0.25 and width 0.5 give x 35 and
// width 50.
Rect Part(Rect whole, Rect fraction) {
    return {whole.x + whole.width * fraction.x, whole.y + whole.height * fraction.y, whole.width * fraction.width,
            whole.height * fraction.height};
}

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Where the ray from the unit square's centre at `degrees` leaves the square.
Vec2 SquareEdge(float degrees) {
    const float a = degrees * Math::Deg2Rad;
    const Vec2 d(std::cos(a), std::sin(a));
    // Scales the direction so its larger component reaches 0.5, the distance from centre to side.
    // At 45 degrees this lands on the corner (1, 1).
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * t;
}

}  // namespace

// The set of reported sprite names is kept, so a missing sprite is not logged again on every
// rebuild.
void UiMeshBuilder::Clear() {
    whiteAtlas_ = nullptr;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

// `font` may be null, in which case text is left out and the rest is still built.
void UiMeshBuilder::AddCanvas(const Canvas& canvas, const Mat4& placement, float pixelsPerUnit, Font* font) {
    placement_ = placement;
    pixelsPerUnit_ = pixelsPerUnit;
    font_ = font;
    AddObject(canvas.sceneObject(), 1.0f);
}

void UiMeshBuilder::AddObject(const SceneObject& object, float inheritedAlpha) {
    // Returning here, or on zero alpha below, leaves out the whole subtree. An object's own
    // graphic and particles come before its children, so children draw over their parent.
    if (!object.activeInHierarchy() || object.IsBeingDestroyed()) return;
    float alpha = inheritedAlpha;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
    if (alpha <= 0.0f) return;
    // The running alpha is not passed on here; AddGraphic and the draw colours obtain group alpha
    // for themselves.
    if (const Graphic* graphic = object.GetComponent<Graphic>(); graphic && graphic->enabled()) AddGraphic(*graphic);
    if (const ParticleSystem* effect = object.GetComponent<ParticleSystem>(); effect && effect->enabled())
        AddParticles(*effect, alpha);
    for (const Transform* child : object.transform().children()) AddObject(child->sceneObject(), alpha);
}

// Particles of an effect in the UI tree move in canvas space: each is a square of its colour,
// fading over the last third of its life.
void UiMeshBuilder::AddParticles(const ParticleSystem& effect, float alpha) {
    const Particle* particles = effect.particles();
    for (int i = 0; i < effect.particleCount(); ++i) {
        const Particle& p = particles[i];
        // Share of life remaining. At age 9 of 10 it is 0.1, which scales the alpha by 0.3; above
        // one third the factor stays at 1.
        const float left = 1.0f - p.age / p.lifetime;
        Color c = p.color;
        c.a *= alpha * std::min(1.0f, left * 3.0f);
        if (c.a <= 0.0f) continue;
        const float half = p.size * 0.5f;
        Quad(placement_, {p.position.x - half, p.position.y - half, p.size, p.size}, {0, 0, 1, 1}, c, nullptr);
    }
}

void UiMeshBuilder::AddGraphic(const Graphic& graphic) {
    const RectTransform* rectTransform = graphic.rectTransform();
    if (!rectTransform) return;
    const Mat4 m = placement_ * graphic.transform().LocalToWorldMatrix();
    const Rect rect = rectTransform->rect();
    const float groupAlpha = CanvasGroup::AlphaOf(graphic.sceneObject());
    const Outline* outline = graphic.GetComponent<Outline>();
    if (outline && !outline->enabled()) outline = nullptr;
    const Tint outlineTint =
        outline ? Tint{outline->effectColor, outline->useGraphicAlpha, groupAlpha} : Tint{Color::Clear(), true, 0.0f};
    const Vec2 d = outline ? outline->effectDistance : Vec2(0.0f);
    // An outline is four copies of the graphic shifted to the diagonals. They are added before the
    // graphic itself so that it covers them.
    const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    auto shifted = [&](Vec2 o) { return glm::translate(m, Vec3(o, 0.0f)); };

    // The concrete type selects the path; a graphic that is none of these three kinds adds
    // nothing.
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        if (outline)
            for (Vec2 o : offsets) AddImage(*image, shifted(o), rect, &outlineTint);
        AddImage(*image, m, rect, nullptr);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        if (outline)
            for (Vec2 o : offsets) AddRawImage(*raw, shifted(o), rect, &outlineTint);
        AddRawImage(*raw, m, rect, nullptr);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (!font_) return;
        // The layout is computed once into `layout_`, and the outline or shadow passes and the
        // final pass all reuse it.
        TextLayout::Layout(*text, rect, *font_, pixelsPerUnit_, layout_);
        if (layout_.quads.empty()) return;
        // Stays set after this label, so plain shapes that follow can borrow the atlas's solid
        // patch and join the text's batch.
        whiteAtlas_ = layout_.atlas;
        whiteUv_ = layout_.whiteUv;
        if (outline) {
            for (Vec2 o : offsets) AddTextQuads(m, o, &outlineTint);
        } else if (Luminance(text->color) > 0.6f) {
            const Tint shadow{Color(0, 0, 0, textShadowAlpha), true, groupAlpha};
            AddTextQuads(m, textShadowOffset * text->fontSize, &shadow);
        }
        AddTextQuads(m, Vec2(0.0f), nullptr);
    }
}

const Texture2D* UiMeshBuilder::SpriteTexture(const std::string& name, const char* what, const SceneObject& owner) {
    // An empty name means a plain shape and is not an error.
    if (name.empty()) return nullptr;
    if (const Texture2D* texture = SpriteAtlas::Find(name)) return texture;
    // insert().second is true only the first time a name is added, so a missing sprite is logged
    // once and not for every image that uses it.
    if (reported_.insert(name).second)
        Log::Error(std::string("UI: ") + what + " '" + owner.name() + "' shows sprite '" + name +
                   "', which is not registered; drawing it plain");
    return nullptr;
}

void UiMeshBuilder::AddImage(const Image& image, const Mat4& m, Rect rect, const Tint* tint) {
    const Color drawn = image.DrawColor();
    const Color color = tint ? tint->Of(drawn) : drawn;
    if (color.a <= 0.0f) return;
    const Texture2D* texture = SpriteTexture(image.sprite.texture, "image", image.sceneObject());
    // Without a texture the image's own uv has nothing to refer to, so the full square stands in.
    const Rect uv = texture ? image.sprite.uv : Rect{0, 0, 1, 1};
    // Radial fill has its own path: a full turn is just the rectangle, and anything less becomes a
    // fan of triangles.
    if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
        if (image.FilledDegrees() >= 360.0f) Quad(m, rect, uv, color, texture);
        else AddRadial(image, m, rect, uv, color);
        return;
    }
    const Rect fraction = image.FilledFraction();
    if (fraction.width <= 0.0f || fraction.height <= 0.0f) return;
    // The same fraction is cut from the rectangle and the uv, so a partly filled image is cropped
    // rather than squeezed.
    Quad(m, Part(rect, fraction), Part(uv, fraction), color, texture);
}

void UiMeshBuilder::AddRadial(const Image& image, const Mat4& m, Rect rect, Rect uv, Color color) {
    const float sweep = image.FilledDegrees();
    if (sweep <= 0.0f) return;
    // Angles grow counterclockwise, so a clockwise fill steps through them backwards.
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    const float start = image.RadialStartDegrees();
    // Cut the sweep at the square's corners so every triangle's far edge lies on one side.
    std::vector<float> angles{0.0f};
    // Corners lie at 45, 135, 225 and 315 degrees. Starting at 90 and going clockwise, they are
    // 45, 315, 225 and 135 degrees along; a sweep of 180 keeps 45 and 135, giving three triangles.
    // Adding 720 keeps the fmod argument from going negative for starts within one turn.
    for (float corner = 45.0f; corner < 360.0f; corner += 90.0f) {
        // Distance swept from the start to this corner.
        float along = std::fmod((corner - start) * direction + 720.0f, 360.0f);
        if (along > 0.0f && along < sweep) angles.push_back(along);
    }
    angles.push_back(sweep);
    // Corners are found in angle order, not sweep order, and neighbouring entries must bound one
    // triangle.
    std::sort(angles.begin(), angles.end());
    const Vec2 centre(0.5f);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vec2 unit[3] = {centre, SquareEdge(start + direction * angles[i]), SquareEdge(start + direction * angles[i + 1])};
        Vec2 p[3], t[3];
        for (int k = 0; k < 3; ++k) {
            // One unit-square point gives both position and uv, so the picture stays in register;
            // in a rectangle that is not square the angles stretch with it.
            p[k] = rect.min() + unit[k] * rect.size();
            t[k] = uv.min() + unit[k] * uv.size();
        }
        Triangle(m, p, t, color, SpriteTexture(image.sprite.texture, "image", image.sceneObject()));
    }
}

void UiMeshBuilder::AddRawImage(const RawImage& image, const Mat4& m, Rect rect, const Tint* tint) {
    const Color drawn = image.DrawColor();
    const Color color = tint ? tint->Of(drawn) : drawn;
    if (color.a <= 0.0f) return;
    // A texture set directly wins over the name, which is then not looked up.
    const Texture2D* texture = image.texture ? image.texture : SpriteTexture(image.textureName, "raw image", image.sceneObject());
    Quad(m, rect, image.uvRect, color, texture);
}

void UiMeshBuilder::AddTextQuads(const Mat4& m, Vec2 offset, const Tint* tint) {
    for (const TextQuad& q : layout_.quads) {
        const Color color = tint ? tint->Of(q.color) : q.color;
        if (color.a <= 0.0f) continue;
        Quad(m, {q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height}, q.uv, color, layout_.atlas);
    }
}

// Extends the last batch or opens a new one, and returns the index of the next vertex. Call it
// before pushing the vertices, then push exactly `indexCount` indices. Earlier batches are not
// reopened for a matching texture, as that would change what covers what.
std::uint32_t UiMeshBuilder::BeginTriangles(const Texture2D* texture, std::uint32_t indexCount) {
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
    batches_.back().indexCount += indexCount;
    return static_cast<std::uint32_t>(vertices_.size());
}

void UiMeshBuilder::Quad(const Mat4& m, Rect rect, Rect uv, Color color, const Texture2D* texture) {
    // A plain quad following text switches to the atlas and samples the centre of its solid patch,
    // which saves a batch. In other cases it keeps a null texture.
    if (!texture && whiteAtlas_ && !batches_.empty() && batches_.back().texture == whiteAtlas_) {
        texture = whiteAtlas_;
        const Vec2 c = whiteUv_.center();
        uv = {c.x, c.y, 0.0f, 0.0f};
    }
    const std::uint32_t base = BeginTriangles(texture, 6);
    const Vec2 lo = rect.min(), hi = rect.max();
    const Vec2 tlo = uv.min(), thi = uv.max();
    // Corners run bottom left, top left, top right, bottom right; the two triangles below share
    // the diagonal from the first to the third.
    const Vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    const Vec2 uvs[4] = {{tlo.x, tlo.y}, {tlo.x, thi.y}, {thi.x, thi.y}, {thi.x, tlo.y}};
    for (int i = 0; i < 4; ++i) vertices_.push_back({Vec3(m * Vec4(corners[i], 0.0f, 1.0f)), uvs[i], color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMeshBuilder::Triangle(const Mat4& m, const Vec2 p[3], const Vec2 uv[3], Color color, const Texture2D* texture) {
    // The same merging as in Quad, remembered in a flag because `texture` is overwritten before
    // the uvs are chosen.
    const bool white = !texture && whiteAtlas_ && !batches_.empty() && batches_.back().texture == whiteAtlas_;
    if (white) texture = whiteAtlas_;
    const std::uint32_t base = BeginTriangles(texture, 3);
    for (int i = 0; i < 3; ++i)
        vertices_.push_back({Vec3(m * Vec4(p[i], 0.0f, 1.0f)), white ? whiteUv_.center() : uv[i], color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}
