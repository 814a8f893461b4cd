#pragma once
// The skin colour palette, in unlock order: entry 0 is every player's first colour. This header
// is where the palette lives; the Main scene hands it to the SkinColorManager, and bots draw
// from all of it. Saturated and bright so a painted stripe reads on the tube from the chase
// camera, and far enough apart in hue that four riders side by side never look alike.
#include <array>

#include "engine/core/Color.h"

namespace SkinPalette {

inline constexpr std::array<Color, 11> kColors = {
    Color::FromHex(0xff3b5c),  // coral red
    Color::FromHex(0x2e9bff),  // sky blue
    Color::FromHex(0xffd23f),  // sunflower
    Color::FromHex(0x2ed573),  // emerald
    Color::FromHex(0xa55eea),  // violet
    Color::FromHex(0xff8c1a),  // tangerine
    Color::FromHex(0x1de9d6),  // turquoise
    Color::FromHex(0xff5fd2),  // bubblegum
    Color::FromHex(0x9bea2e),  // lime
    Color::FromHex(0x4b5bff),  // ultramarine
    Color::FromHex(0xffa3a3),  // salmon
};

}  // namespace SkinPalette
