/*
 * Turns a fill setting into what is drawn: a part of the unit square for straight fills, a sweep
 * in degrees for radial ones.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Math.h"

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Math::Clamp01(amount); }

Rect Image::FilledFraction() const {
    const float f = fillAmount_;
    if (type != ImageType::Filled) return {0, 0, 1, 1};
    switch (fillMethod) {
        // Origin 1 moves the start as well as the size: a fill of 0.25 gives x 0.75, width 0.25,
        // still touching the right edge.
        case FillMethod::Horizontal: return fillOrigin == 1 ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
        case FillMethod::Vertical: return fillOrigin == 1 ? Rect{0, 1 - f, 1, f} : Rect{0, 0, 1, f};
        case FillMethod::Radial360: break;
    }
    return {0, 0, 1, 1};
}

float Image::FilledDegrees() const {
    return type == ImageType::Filled && fillMethod == FillMethod::Radial360 ? fillAmount_ * 360.0f : 360.0f;
}

float Image::RadialStartDegrees() const {
    switch (fillOrigin) {
        case 1: return 0.0f;
        case 2: return 90.0f;
        case 3: return 180.0f;
        default: return 270.0f;
    }
}
