#pragma once
// A directional light: it shines along its object's forward axis. The renderer uses the first
// active and enabled one; ambient light is scene-wide and lives in RenderSettings.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

enum class LightType { Directional };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    // The direction the light travels (toward the lit surfaces).
    Vec3 direction() const;

    // The first active and enabled light of the current engine, or nullptr.
    static Light* Main();
};
