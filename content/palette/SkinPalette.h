#pragma once
// The skin colour palette, in unlock order: entry 0 is every player's first colour. This header
// is where the palette lives; the Main scene hands it to the SkinColorManager, and bots draw
// from all of it. Saturated so a painted stripe reads on the tube from the chase camera.
//
// The colour screen lays the palette out in rows of four, so a swatch sits beside the next
// entry and above the entry four later. The order is chosen so that every such pair differs
// clearly for players with protanopia, deuteranopia or tritanopia as well as for everyone else:
// hue alone is not enough (red and green, or blue and green, collapse for some), so light and
// dark colours alternate along each row and down each column.
#include <array>

#include "engine/core/Color.h"

namespace SkinPalette {

inline constexpr std::array<Color, 12> kColors = {
    Color::FromHex(0xff3b5c),  // coral red
    Color::FromHex(0x4b5bff),  // ultramarine (dark)
    Color::FromHex(0x9bea2e),  // lime (light)
    Color::FromHex(0xc8500a),  // rust (dark)
    Color::FromHex(0x2e9bff),  // sky blue
    Color::FromHex(0xffd23f),  // sunflower (light)
    Color::FromHex(0xb5179e),  // fuchsia (dark)
    Color::FromHex(0x00d9ff),  // cyan (light)
    Color::FromHex(0xff8c1a),  // tangerine
    Color::FromHex(0x0077b6),  // ocean (dark)
    Color::FromHex(0x7df9c4),  // mint (light)
    Color::FromHex(0x148f4a),  // forest (dark)
};

}  // namespace SkinPalette
