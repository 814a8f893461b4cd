#pragma once
// A billboard: its object turns every frame so that its forward axis points at the main camera.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class SceneObject;

class LookAtMainCamera final : public Component {
public:
    // The main camera's object, shared by every billboard; looked up again by a new billboard
    // once that camera is gone (a scene load).
    static Ref<SceneObject> mainCam;

protected:
    void Start() override;
    void Update() override;
};
