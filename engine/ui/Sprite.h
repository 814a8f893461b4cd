#pragma once
#include <string>

#include "engine/ui/Rect.h"

// A picture for an Image: a texture by name and the region of it to show, in UV units (0–1,
// origin bottom-left). No texture name means a plain rectangle in the Image's colour.
struct Sprite {
    std::string texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};

    bool IsEmpty() const { return texture.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};
