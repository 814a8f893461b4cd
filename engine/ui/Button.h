#pragma once
// A clickable element: raises onClick on a click while interactable. A button that is not
// interactable (itself, or through a CanvasGroup above it) still takes presses, so they do not
// fall through to what lies behind it; only onClick is withheld. Presses and releases raise
// onPointerDown / onPointerUp either way (pressed looks are bound there).
#include "engine/core/Event.h"
#include "engine/ui/PointerTarget.h"

class Button : public PointerTarget {
public:
    bool interactable = true;
    Event<> onClick;

    // interactable, and every CanvasGroup above lets its children interact.
    bool IsInteractable() const;

    void OnPointerClick(const PointerEventData& data) override;
};
