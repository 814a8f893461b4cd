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

private:
    // The turn of one frame, worked out again only when the rate or the frame time changes:
    // both hold for most of a race, and the turn costs three sines and cosines.
    bool hasStep_ = false;
    Vec3 stepDegrees_{0.0f};
    Quat step_{1.0f, 0.0f, 0.0f, 0.0f};
};
