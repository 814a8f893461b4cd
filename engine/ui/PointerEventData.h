#pragma once
#include "engine/core/Math.h"

// Where a pointer event happened, for the element that receives it.
struct PointerEventData {
    Vec2 screenPosition{0.0f};  // pixels, origin bottom-left
    Vec2 canvasPosition{0.0f};  // canvas units, origin bottom-left
};
