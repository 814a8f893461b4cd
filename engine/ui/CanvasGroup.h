#pragma once
// Opacity and pointer switches for a whole subtree. Effects multiply down the hierarchy: an
// element's opacity is the product of the alphas of every enabled group on its object and
// above; any enabled group above with blocksRaycasts off makes the subtree transparent to
// pointers (presses fall through to what is behind); any with interactable off disables the
// buttons below.
#include "engine/scene/Component.h"

class CanvasGroup final : public Component {
public:
    bool blocksRaycasts = true;
    bool interactable = true;

    float alpha() const { return alpha_; }
    // Clamped to 0–1 (a NaN counts as 0), so an overshooting tween never brightens a screen.
    void SetAlpha(float alpha);

    static float AlphaOf(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);

private:
    float alpha_ = 1.0f;
};
