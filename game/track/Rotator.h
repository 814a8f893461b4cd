#pragma once
// Spins its object at a constant rate about its own axes. Scenes set the rate for decoration;
// the umbrella sets it at run time while its rider holds.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Rotator final : public Component {
public:
    Vec3 rotation{0.0f};  // degrees per second about each local axis

protected:
    void Update() override;
};
