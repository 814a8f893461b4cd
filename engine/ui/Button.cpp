/*
 * Passes each click to PointerTarget first, then raises onClick only if the button is
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(sceneObject()); }

void Button::OnPointerClick(const PointerEventData& data) {
    PointerTarget::OnPointerClick(data);
    if (IsInteractable()) onClick.Invoke();
}
