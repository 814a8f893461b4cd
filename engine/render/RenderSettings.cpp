/*
 * Turns the fog fields into a fog amount and a full-fog distance, and finds the look in force by
 * scanning the current engine's objects anew on each call.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <limits>

#include "engine/scene/Engine.h"

float RenderLook::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    float visibility = 1.0f;
    switch (fogMode) {
        case FogMode::Linear:
            // Equal start and end would divide by zero, so the ramp becomes a step at that
            // distance.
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
    // Linear fog from 0 to 300 at distance 75 gives visibility 0.75 and returns 0.25; distances
    // outside the ramp are clamped here.
    return 1.0f - Math::Clamp01(visibility);
}

float RenderLook::FullFogDistance() const {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // exp(-x) below half of one 8-bit step.
    const float clearLimit = std::log(510.0f);
    if (!fog) return infinity;
    switch (fogMode) {
        // With the end before the start the ramp runs backwards and clears with distance, so there
        // is no full-fog distance.
        case FogMode::Linear: return fogEndDistance >= fogStartDistance ? fogEndDistance : infinity;
        // The limit is about 6.23, so density 0.01 gives roughly 623 units here and 250 in the
        // squared mode.
        case FogMode::Exponential: return fogDensity > 0.0f ? clearLimit / fogDensity : infinity;
        case FogMode::ExponentialSquared: return fogDensity > 0.0f ? std::sqrt(clearLimit) / fogDensity : infinity;
    }
    return infinity;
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
