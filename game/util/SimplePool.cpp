/*
 * Keeps returned objects on a stack and gives out the topmost one that still exists, or makes a
 * new one from the template when none is left. A delayed return waits in a routine and then goes
 * through AddToPool.
 */
#include "game/util/SimplePool.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

SceneObject& SimplePool::Instantiate() {
    // An object destroyed while it waited (with its scene, or by a caller) cannot come back.
    while (!stack.empty() && !stack.top()) stack.pop();
    if (stack.empty()) {
        if (!prefabReference)
            Log::Error("SimplePool on \"" + sceneObject().name() + "\": no prefabReference; making an empty object");
        return ::Instantiate(prefabReference);
    }
    SceneObject& reused = *stack.top();
    stack.pop();
    reused.SetActive(true);
    return reused;
}

void SimplePool::AddToPool(SceneObject& gmo) {
    gmo.SetActive(false);
    stack.push(&gmo);
}

void SimplePool::AddToPoolIn(SceneObject& gmo, float time) { StartRoutine(IAddToPoolIn(&gmo, time)); }

Routine SimplePool::IAddToPoolIn(Ref<SceneObject> gmo, float time) {
    co_await Seconds{time};
    // The object may be destroyed during the wait; then nothing is pooled.
    if (gmo) AddToPool(*gmo);
}
