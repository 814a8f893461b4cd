#pragma once
// A spring on the track: any rigid body that enters its trigger volume is thrown upward, riders
// and loose boxes alike, and the coil stretches and springs back.
#include "engine/scene/Component.h"

class Coil final : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};
