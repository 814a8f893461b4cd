#pragma once
// A spectator at the finish: a random colour and a random phase of its jumping animation, so a
// crowd never moves in step.
#include "engine/scene/Component.h"

class JumpingPeople final : public Component {
protected:
    void Start() override;
};
