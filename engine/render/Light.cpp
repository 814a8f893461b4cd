/*
 * Finds the first usable light by walking the engine's objects in order on each call, with no
 * cached result, and reads a light's direction straight from its transform.
 */
#include "engine/render/Light.h"

#include "engine/scene/Engine.h"

Vec3 Light::direction() const { return transform().forward(); }

Light* Light::Main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        if (Light* light = object->GetComponent<Light>(); light && light->enabled()) return light;
    }
    return nullptr;
}
