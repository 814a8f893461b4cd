/*
 * Reads the sibling rectangle and the CanvasGroups afresh at each call, so hit tests and drawn
 * alpha follow later changes to either.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor() const {
    Color c = color;
    c.a *= CanvasGroup::AlphaOf(sceneObject());
    return c;
}

bool Graphic::Raycast(Vec2 canvasPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    const RectTransform* r = rectTransform();
    // With no rectangle on the object, nothing is hit.
    return r && r->ContainsCanvasPoint(canvasPoint);
}

void Graphic::Awake() {
    if (!rectTransform()) sceneObject().AddComponent<RectTransform>();
}
