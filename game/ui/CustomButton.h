#pragma once
// The pressed look of a button drawn as a top face over a bottom face: the top sinks onto the
// bottom while pressed and springs back on release. The button's action is a separate binding.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class RectTransform;

class CustomButton final : public Component {
public:
    static constexpr float kPressSeconds = 0.15f;

    Ref<RectTransform> top;
    Ref<RectTransform> bottom;
    Vec3 startingTopLocalPos{0.0f};

    void Down();
    void Up();

protected:
    void Start() override;
};
