#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/scene/Engine.h"

float RenderLook::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    float visibility = 1.0f;
    switch (fogMode) {
        case FogMode::Linear:
            visibility = fogEndDistance == fogStartDistance
                             ? (distance < fogEndDistance ? 1.0f : 0.0f)
                             : (fogEndDistance - distance) / (fogEndDistance - fogStartDistance);
            break;
        case FogMode::Exponential: visibility = std::exp(-fogDensity * distance); break;
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            visibility = std::exp(-d * d);
            break;
        }
    }
    return 1.0f - Math::Clamp01(visibility);
}

RenderSettings* RenderSettings::Current() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        if (RenderSettings* s = object->GetComponent<RenderSettings>(); s && s->enabled()) return s;
    }
    return nullptr;
}

RenderLook RenderSettings::CurrentLook() {
    const RenderSettings* settings = Current();
    return settings ? settings->look : RenderLook{};
}
