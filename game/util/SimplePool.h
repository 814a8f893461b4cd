#pragma once
// Recycles objects made from one template: a caller hands an object back instead of destroying
// it, and the pool deactivates it and gives it out again on a later request (last returned,
// first reused). A reused object keeps whatever state it was handed back with; the caller resets
// what it needs. The pool does not check for duplicates: hand each object back once.
#include <stack>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

class SceneObject;

class SimplePool final : public Component {
public:
    Template prefabReference;
    std::stack<Ref<SceneObject>, std::vector<Ref<SceneObject>>> stack;

    // A new object at the template's own pose when nothing waits for reuse; otherwise the most
    // recently returned one, activated.
    SceneObject& Instantiate();
    void AddToPool(SceneObject& gmo);
    // Hands `gmo` back after `time` seconds of game time, unless this pool is destroyed first.
    void AddToPoolIn(SceneObject& gmo, float time);
    Routine IAddToPoolIn(Ref<SceneObject> gmo, float time);
};
