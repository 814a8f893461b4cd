#pragma once
// Turns UI trees into triangles, CPU-side: images (plain, sprite, horizontal, vertical and
// radial fills), raw images through their UV rectangle, text labels (TextLayout) with their
// outlines, and a soft shadow under light text that has no Outline, so captions read over the
// 3D scene. Opacity groups multiply down the tree and a subtree at opacity 0 is skipped. Parents
// draw before children, siblings in order, an Outline before its Graphic.
//
// Vertices come out in the space `placement` maps canvas space to; consecutive triangles with
// the same texture share a batch (nullptr texture: plain white).
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Rect.h"

class Canvas;
class Font;
class Graphic;
class ParticleSystem;
class Image;
class RawImage;
class SceneObject;
class Text;
class Texture2D;

struct UiVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Color color;
};

struct UiBatch {
    const Texture2D* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiMeshBuilder {
public:
    // A shadow this far below-right of light text (in ems), at this opacity.
    Vec2 textShadowOffset{0.04f, -0.06f};
    float textShadowAlpha = 0.45f;

    void Clear();
    // Appends the tree of `canvas`. `pixelsPerUnit` is how many target pixels a canvas unit
    // covers (picks the font size to bake); `font` may be null (no text).
    void AddCanvas(const Canvas& canvas, const Mat4& placement, float pixelsPerUnit, Font* font);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    std::size_t TriangleCount() const { return indices_.size() / 3; }

private:
    // Outlines and shadows: the graphic's shape in one colour, its opacity taken from each vertex
    // (byVertexAlpha) or from the opacity groups alone.
    struct Tint {
        Color color;
        bool byVertexAlpha;
        float groupAlpha;
        Color Of(Color vertex) const {
            return {color.r, color.g, color.b, color.a * (byVertexAlpha ? vertex.a : groupAlpha)};
        }
    };

    void AddObject(const SceneObject& object, float inheritedAlpha);
    void AddGraphic(const Graphic& graphic);
    void AddParticles(const ParticleSystem& effect, float alpha);
    void AddImage(const Image& image, const Mat4& m, Rect rect, const Tint* tint);
    void AddRawImage(const RawImage& image, const Mat4& m, Rect rect, const Tint* tint);
    void AddTextQuads(const Mat4& m, Vec2 offset, const Tint* tint);
    void AddRadial(const Image& image, const Mat4& m, Rect rect, Rect uv, Color color);
    void Quad(const Mat4& m, Rect rect, Rect uv, Color color, const Texture2D* texture);
    void Triangle(const Mat4& m, const Vec2 p[3], const Vec2 uv[3], Color color, const Texture2D* texture);
    std::uint32_t BeginTriangles(const Texture2D* texture, std::uint32_t indexCount);
    const Texture2D* SpriteTexture(const std::string& name, const char* what, const SceneObject& owner);

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    Mat4 placement_{1.0f};
    float pixelsPerUnit_ = 1.0f;
    Font* font_ = nullptr;
    TextLayoutResult layout_;
    // The last font atlas drawn from: plain quads after text take its white patch, so they join
    // the text's batch instead of starting one of their own.
    const Texture2D* whiteAtlas_ = nullptr;
    Rect whiteUv_;
    std::unordered_set<std::string> reported_;
};
