/*
 * Draws two small pictures pixel by pixel: soft diagonal stripes of white and a checker of two by
 * two pixels. Register puts the stripes into the sprite atlas under kStripes, and skips the
 * drawing if that name is already there. Checker keeps its texture out of the atlas, makes it on
 * the first call and hands the same one to every caller.
 */
#include "content/art/Patterns.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"

namespace Patterns {
namespace {

std::shared_ptr<Texture2D> DrawStripes() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // One stripe across the tile's diagonal, so tiles join without a seam; soft edges.
            const float d = std::fmod(static_cast<float>(x + y) + 0.5f, static_cast<float>(kSize)) / kSize;
            const float band = std::abs(d - 0.5f) * 2.0f;  // 0 at the stripe's middle, 1 between
            // Opacity is full up to a band of about 0.38 and zero from 0.55. At x + y = 31 the
            // band is about 0.02 and a is 0.11; at x + y = 0 it is 0.98 and a is 0.
            const float a = 0.11f * std::clamp((0.55f - band) * 6.0f, 0.0f, 1.0f);
            texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
        }
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture2D> DrawChecker() {
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->filterMode = FilterMode::Point;
    const Color white = Color::White(), ink = Color::FromHex(0x22304a);
    texture->SetPixel(0, 0, white);
    texture->SetPixel(1, 1, white);
    texture->SetPixel(1, 0, ink);
    texture->SetPixel(0, 1, ink);
    texture->Apply();
    return texture;
}

}  // namespace

void Register() {
    if (!SpriteAtlas::Contains(kStripes)) SpriteAtlas::Register(kStripes, DrawStripes());
}

std::shared_ptr<Texture2D> Checker() {
    static const std::shared_ptr<Texture2D> texture = DrawChecker();
    return texture;
}

}  // namespace Patterns
