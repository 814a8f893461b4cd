#pragma once
// Sways the "_Position" property of a gradient material around the value it started with.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class MeshRenderer;

class SolidGradientShaderOffsetter final : public Component {
public:
    Ref<MeshRenderer> r;
    float offset = 0.0f;          // amplitude of the sway
    float timeMultiplier = 0.0f;  // radians per second
    float startingOffset = 0.0f;  // "_Position" as the material had it before the first frame

protected:
    void Start() override;
    void Update() override;
};
