#pragma once
// Base of everything the canvas draws (Image, RawImage, Text): a colour and whether it takes
// pointers. A Graphic adds a RectTransform to its object when it wakes without one.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Takes pointer presses (and hides what lies behind it from them).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // The colour to draw: `color` with its alpha multiplied by the CanvasGroups above.
    Color DrawColor() const;

    // Active, enabled, a raycast target, and `canvasPoint` is on its rectangle. Ignores
    // CanvasGroups (the router prunes those subtrees).
    bool Raycast(Vec2 canvasPoint) const;

protected:
    void Awake() override;
};
