/*
 * Combines the enabled groups on an object and its ancestors, walking up from the object. Alpha
 * multiplies along the whole chain, while either flag is settled by the first group that has it
 * off.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"

namespace {
// Calls `fn` with every enabled group on `object` and above until it returns false.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->sceneObject().GetComponent<CanvasGroup>();
        if (g && g->enabled() && !fn(*g)) return;
    }
}
}  // namespace

// NaN becomes 0 here, as it would otherwise spread through every product in AlphaOf.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : Math::Clamp01(alpha); }

float CanvasGroup::AlphaOf(const SceneObject& object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    // The assignment is also the return value, so a false is kept and ends the walk.
    ForEachGroup(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}
