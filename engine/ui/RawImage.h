#pragma once
// A texture shown as it is, through a UV rectangle (scrolling backgrounds move its x and y).
// The texture is named (a content texture) or, for textures made at run time, pointed to.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

class Texture2D;

class RawImage final : public Graphic {
public:
    std::string textureName;
    const Texture2D* texture = nullptr;  // not owned; wins over textureName when set
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};
