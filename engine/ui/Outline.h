#pragma once
// An outline drawn behind the Graphic on the same object: copies of it shifted by
// effectDistance (canvas units, each sign combination) in effectColor.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Outline final : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance{1.0f, -1.0f};
    // The outline's alpha is also multiplied by the Graphic's drawn alpha.
    bool useGraphicAlpha = true;
};
