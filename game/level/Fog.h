#pragma once
#include "engine/scene/Component.h"

// The fog plane under a level. It only ever sinks, so a scene can start it lower than any level
// will ask for.
class Fog final : public Component {
public:
    float moveSpeed = 10.0f;  // units per second
    float yTarget = 0.0f;

    void SetYTarget(float newYtarget);

protected:
    void Update() override;
};
