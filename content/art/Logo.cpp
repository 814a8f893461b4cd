#include "content/art/Logo.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"

namespace Logo {
namespace {

constexpr Color kSkyTop = Color::FromHex(0x49b6ff);
constexpr Color kSkyBottom = Color::FromHex(0x3a4fd8);
constexpr Color kTube = Color::FromHex(0xffffff);
constexpr Color kTubeShade = Color::FromHex(0xc9d8ee);
constexpr Color kPaint = Color::FromHex(0xff3b5c);
constexpr Color kRider = Color::FromHex(0xffb02e);
constexpr Color kInk = Color::FromHex(0x22304a);

// Samples per pixel side: edges come out smooth without a filter pass.
constexpr int kSamples = 3;

float RoundedSquare(Vec2 p, float half, float radius) {
    const Vec2 q = glm::abs(p) - Vec2(half - radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The badge at a point of the unit square (y up).
Color BadgeAt(Vec2 p) {
    if (RoundedSquare(p - Vec2(0.5f), 0.5f, 0.2f) > 0.0f) return Color::Clear();
    Color c = LerpUnclamped(kSkyBottom, kSkyTop, p.y);
    // The half-pipe seen from its end: the lower half of a thick ring, its inner face shaded.
    const Vec2 centre(0.5f, 0.56f);
    const float r = glm::length(p - centre);
    if (p.y <= centre.y + 0.02f && r < 0.38f && r > 0.22f) {
        c = r < 0.25f ? kTubeShade : kTube;
        // A rider's stripe painted along the bottom of the tube.
        if (r > 0.255f && r < 0.295f && p.y < centre.y - 0.08f) c = kPaint;
    }
    // The rider: a round body on the stripe with its head above.
    const Vec2 body(0.62f, 0.37f);
    if (glm::length(p - body) < 0.075f) c = kRider;
    if (glm::length(p - (body + Vec2(0.02f, 0.115f))) < 0.05f) c = kRider;
    // Motion lines behind it.
    for (int i = 0; i < 3; ++i) {
        const float y = 0.33f + 0.045f * static_cast<float>(i);
        if (std::abs(p.y - y) < 0.011f && p.x > 0.36f + 0.03f * static_cast<float>(i) && p.x < 0.52f) c = kTube;
    }
    return c;
}

// Chunky 5 × 7 letters of the name, one row a string, top row first.
struct Glyph {
    char letter;
    std::array<const char*, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
};

const Glyph* Find(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return &g;
    return nullptr;
}

// Whether a cell of the name's grid (x across, y down from the top) holds ink.
bool InkCell(int column, int row) {
    const int letters = static_cast<int>(std::strlen(kName));
    if (row < 0 || row >= 7 || column < 0 || column >= letters * 6) return false;
    const int letter = column / 6, x = column % 6;
    if (x == 5) return false;
    const Glyph* g = Find(kName[letter]);
    return g != nullptr && g->rows[static_cast<std::size_t>(row)][x] == '#';
}

// How far a point lies outside the inked cell it is measured against: cells are squares with
// rounded corners, a little wider than the grid so neighbours join.
float OutsideCell(Vec2 cell, int column, int row) {
    return RoundedSquare(cell - Vec2(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f), 0.56f, 0.18f);
}

// Whether a point of the name's grid is inside a letter's ink.
bool Ink(Vec2 cell) {
    const int column = static_cast<int>(std::floor(cell.x));
    const int row = static_cast<int>(std::floor(cell.y));
    return InkCell(column, row) && OutsideCell(cell, column, row) <= 0.0f;
}

// Whether ink lies within `reach` cells of a point: the distance to each inked cell around it
// (a reach under half a cell never reaches past the neighbours).
bool InkWithin(Vec2 cell, float reach) {
    const int column = static_cast<int>(std::floor(cell.x));
    const int row = static_cast<int>(std::floor(cell.y));
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c)
            if (InkCell(c, r) && OutsideCell(cell, c, r) <= reach) return true;
    return false;
}

// The name at a point of its picture, in grid cells with a one-cell margin around the letters.
Color NameAt(Vec2 cell) {
    const Vec2 g = cell - Vec2(1.0f);
    if (Ink(g)) {
        // A light top half over a slightly deeper bottom: the letters look rounded.
        const float inRow = g.y - std::floor(g.y);
        return std::floor(g.y) < 3.0f || (std::floor(g.y) == 3.0f && inRow < 0.5f) ? Color::White()
                                                                                  : Color::FromHex(0xeef3ff);
    }
    if (InkWithin(g, 0.28f)) return kInk;
    if (InkWithin(g - Vec2(0.22f, -0.3f), 0.3f)) return Color(kInk.r, kInk.g, kInk.b, 0.45f);
    return Color::Clear();
}

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// Shades the picture at every pixel corner first: a pixel whose four corners agree lies inside
// one shape and takes that colour; only pixels on an edge are supersampled. The name's outline
// looks at many cells per point, so shading every pixel kSamples² times cost a frame of ~0.1 s.
// One row of pixels at a time, keeping the row of corners below it, so the work can be spread.
class Picture {
public:
    using Shade = Color (*)(Vec2);

    Picture(const char* sprite, int width, int height, Vec2 span, Shade shade, bool yUp)
        : sprite_(sprite),
          width_(std::max(1, width)),
          height_(std::max(1, height)),
          span_(span),
          shade_(shade),
          yUp_(yUp),
          texture_(std::make_shared<Texture2D>(width_, height_)),
          below_(static_cast<std::size_t>(width_ + 1)),
          above_(static_cast<std::size_t>(width_ + 1)) {
        texture_->wrapMode = TextureWrapMode::Clamp;
        ShadeCorners(0, below_);
    }

    const char* sprite() const { return sprite_; }
    bool Done() const { return row_ == height_; }

    void DrawRow() {
        const int y = row_;
        ShadeCorners(y + 1, above_);
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = static_cast<std::size_t>(x);
            const Color& c00 = below_[i];
            if (SameColour(c00, below_[i + 1]) && SameColour(c00, above_[i]) && SameColour(c00, above_[i + 1])) {
                texture_->SetPixel(x, y, c00.a > 0.0f ? c00 : Color::Clear());
                continue;
            }
            Color sum(0, 0, 0, 0);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Color c = At((static_cast<float>(x) + (sx + 0.5f) / kSamples) / static_cast<float>(width_),
                                       (static_cast<float>(y) + (sy + 0.5f) / kSamples) / static_cast<float>(height_));
                    sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                }
            const float a = sum.a / (kSamples * kSamples);
            texture_->SetPixel(x, y, a > 0.0f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a) : Color::Clear());
        }
        std::swap(below_, above_);
        ++row_;
    }

    // The finished picture, applied; once.
    std::shared_ptr<Texture2D> Take() {
        while (!Done()) DrawRow();
        texture_->Apply();
        return std::move(texture_);
    }

private:
    // Texture rows run from the bottom; the name's grid counts rows from the top.
    Color At(float u, float v) const { return shade_(Vec2(u * span_.x, (yUp_ ? v : 1.0f - v) * span_.y)); }

    void ShadeCorners(int y, std::vector<Color>& corners) const {
        for (int x = 0; x <= width_; ++x)
            corners[static_cast<std::size_t>(x)] =
                At(static_cast<float>(x) / static_cast<float>(width_), static_cast<float>(y) / static_cast<float>(height_));
    }

    const char* sprite_;
    int width_;
    int height_;
    Vec2 span_;
    Shade shade_;
    bool yUp_;
    std::shared_ptr<Texture2D> texture_;
    std::vector<Color> below_, above_;  // the corners under and over the next row
    int row_ = 0;
};

namespace {

constexpr int kBadgeSize = 256;
constexpr int kNameHeight = 112;
constexpr float kNameCellsHigh = 9.0f;   // seven rows and a margin above and below
constexpr float kNameCellsWide = 55.0f;  // 9 letters of 5 cells with 1 between, and the margins

Picture BadgePicture(int size) { return Picture(kBadgeSprite, size, size, Vec2(1.0f), BadgeAt, true); }

Picture NamePicture(int height) {
    const int width = static_cast<int>(std::lround(static_cast<float>(height) * kNameAspect));
    return Picture(kNameSprite, width, height, Vec2(kNameCellsWide, kNameCellsHigh), NameAt, false);
}

}  // namespace

std::shared_ptr<Texture2D> DrawBadge(int size) { return BadgePicture(size).Take(); }

std::shared_ptr<Texture2D> DrawName(int height) { return NamePicture(height).Take(); }

void Register() {
    Painting painting;
    painting.Finish(kBadgeSprite);
    painting.Finish(kNameSprite);
}

Painting::Painting() {
    if (!SpriteAtlas::Contains(kBadgeSprite)) pictures_.push_back(std::make_unique<Picture>(BadgePicture(kBadgeSize)));
    if (!SpriteAtlas::Contains(kNameSprite)) pictures_.push_back(std::make_unique<Picture>(NamePicture(kNameHeight)));
}

Painting::~Painting() = default;

bool Painting::Continue(std::chrono::microseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    do {
        if (pictures_.empty()) return true;
        Picture& picture = *pictures_.front();
        picture.DrawRow();
        if (picture.Done()) Finish(picture.sprite());
    } while (std::chrono::steady_clock::now() < until);
    return pictures_.empty();
}

void Painting::Finish(const char* sprite) {
    const auto found = std::find_if(pictures_.begin(), pictures_.end(),
                                    [sprite](const auto& p) { return std::strcmp(p->sprite(), sprite) == 0; });
    if (found == pictures_.end()) return;
    SpriteAtlas::Register(sprite, (*found)->Take());
    pictures_.erase(found);
}

bool Painting::Done() const { return pictures_.empty(); }

}  // namespace Logo
