#pragma once
// Removes its object a set time after it first runs (one-shot effects, temporary props).
#include "engine/scene/Component.h"

class Destroyer final : public Component {
public:
    float time = 0.0f;  // seconds of game time

protected:
    void Start() override;
};
