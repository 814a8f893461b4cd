#pragma once
// A sprite (or a plain rectangle) in a colour, optionally filled part-way: progress bars use a
// horizontal fill, meters a vertical or radial one.
//
// Fill origins: Horizontal 0 = from the left, 1 = from the right; Vertical 0 = from the bottom,
// 1 = from the top; Radial360 0 = bottom, 1 = right, 2 = top, 3 = left, sweeping clockwise when
// fillClockwise. Other origin values count as 0.
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0–1 (a NaN counts as 0): an overfull meter shows full.
    void SetFillAmount(float amount);

    // The shown part of the unit square for Filled horizontal and vertical images; the whole
    // square otherwise (Simple, or radial, where the renderer cuts the sweep itself).
    Rect FilledFraction() const;
    // The sweep of a Filled radial image in degrees (0–360); 360 otherwise.
    float FilledDegrees() const;
    // The angle the sweep starts at, in degrees counter-clockwise from +x (bottom = 270).
    float RadialStartDegrees() const;

private:
    float fillAmount_ = 1.0f;
};
