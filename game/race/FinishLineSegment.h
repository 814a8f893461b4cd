#pragma once
// One multiplier segment of the finish area; it glows when the player comes to rest on it.
#include "engine/scene/Component.h"

class FinishLineSegment final : public Component {
public:
    float multiplier = 1.0f;

    // The segment's own material goes from mid grey to black over half a second.
    void DoGlowEffect();
};
