#pragma once
// The look of a scene's surroundings: sky gradient, hemisphere ambient and fog. It is a
// component so that each scene carries its own and loses it with the scene; the renderer reads
// the first active one (RenderSettings::Current()) and falls back to RenderLook's defaults when
// a scene has none (then a camera clearing to sky shows its backgroundColor instead).
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderLook {
    // Sky: a vertical gradient across the view, bottom to top (used when a camera clears to sky).
    Color skyTopColor{0.35f, 0.60f, 0.95f, 1.0f};
    Color skyBottomColor{0.85f, 0.92f, 1.0f, 1.0f};
    // Hemisphere ambient: normals pointing up get sky, sideways equator, down ground.
    Color ambientSkyColor{0.55f, 0.60f, 0.70f, 1.0f};
    Color ambientEquatorColor{0.45f, 0.45f, 0.45f, 1.0f};
    Color ambientGroundColor{0.30f, 0.28f, 0.26f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.80f, 0.85f, 0.90f, 1.0f};
    float fogStartDistance = 0.0f;  // linear: distances from the camera
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;  // exponential modes

    // Fog amount 0 (clear) to 1 (all fog) at `distance` from the camera.
    float FogFactor(float distance) const;
    // From this distance on a surface is all fog colour on an 8-bit frame (within half a step),
    // so the renderer may leave it out; infinity without fog or when fog never gets there.
    float FullFogDistance() const;
};

class RenderSettings final : public Component {
public:
    RenderLook look;

    // The first active and enabled RenderSettings of the current engine, or nullptr.
    static RenderSettings* Current();
    // What the renderer uses: Current()'s look, or the defaults.
    static RenderLook CurrentLook();
};
