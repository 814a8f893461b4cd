#pragma once
// Keeps its object at a fixed world-space offset from another object, without turning with it
// (a wind effect that trails a rider but always blows the same way).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class SceneObject;

class Wind final : public Component {
public:
    Ref<SceneObject> follow;
    Vec3 offset{0.0f};  // world space, taken before the first frame

protected:
    void Start() override;
    void Update() override;
};
