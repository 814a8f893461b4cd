#include "content/palette/SkinPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The colour screen shows the palette in rows of four: a swatch's neighbours are the next entry
// and the entry four later.
constexpr std::size_t kColumns = 4;

using Matrix = std::array<std::array<float, 3>, 3>;

// Full-strength dichromacy in linear RGB (Machado, Oliveira and Fernandes, 2009).
struct Vision {
    const char* name;
    Matrix m;
};
constexpr Vision kVisions[] = {
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// OKLab of `c` as seen with `vision`: L is lightness 0–1, a and b the hue plane.
std::array<float, 3> Seen(Color c, const Vision& vision) {
    const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(vision.m[i][0] * in[0] + vision.m[i][1] * in[1] + vision.m[i][2] * in[2], 0.0f, 1.0f);
    const float l = std::cbrt(0.4122214708f * rgb[0] + 0.5363325363f * rgb[1] + 0.0514459929f * rgb[2]);
    const float m = std::cbrt(0.2119034982f * rgb[0] + 0.6806995451f * rgb[1] + 0.1073969566f * rgb[2]);
    const float s = std::cbrt(0.0883024619f * rgb[0] + 0.2817188376f * rgb[1] + 0.6299787005f * rgb[2]);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float Difference(Color x, Color y, const Vision& vision) {
    const auto p = Seen(x, vision);
    const auto q = Seen(y, vision);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(SkinPalette, HasAtLeastTwelveColoursAndKeepsThePlayersFirstColour) {
    EXPECT_GE(SkinPalette::kColors.size(), 12u);
    const Color first = SkinPalette::kColors[0];
    const Color coral = Color::FromHex(0xff3b5c);
    EXPECT_TRUE(first.r == coral.r && first.g == coral.g && first.b == coral.b && first.a == 1.0f);
}

TEST(SkinPalette, EveryColourIsVividAndOpaque) {
    for (std::size_t i = 0; i < SkinPalette::kColors.size(); ++i) {
        const auto lab = Seen(SkinPalette::kColors[i], kVisions[0]);
        EXPECT_GE(lab[0], 0.5f) << "entry " << i << " is too dark to read on the tube";
        EXPECT_GE(std::hypot(lab[1], lab[2]), 0.12f) << "entry " << i << " is too grey";
        EXPECT_EQ(SkinPalette::kColors[i].a, 1.0f) << i;
    }
}

// 0.2 in OKLab is a difference nobody has to look twice at; the old order had neighbours at
// 0.07 for protanopia (sunflower beside emerald).
TEST(SkinPalette, NeighbouringSwatchesStayApartForEveryKindOfColourVision) {
    const auto& colours = SkinPalette::kColors;
    for (const Vision& vision : kVisions)
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (std::size_t j : {i + 1, i + kColumns}) {
                if (j >= colours.size()) continue;
                EXPECT_GE(Difference(colours[i], colours[j], vision), 0.2f)
                    << vision.name << ": entries " << i << " and " << j;
            }
}

// Bots draw any entry: with typical vision no two entries may look alike.
TEST(SkinPalette, NoTwoColoursLookAlike) {
    const auto& colours = SkinPalette::kColors;
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GE(Difference(colours[i], colours[j], kVisions[0]), 0.1f) << "entries " << i << " and " << j;
}

}  // namespace
