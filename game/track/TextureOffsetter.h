#pragma once
// Scrolls the main texture of its object's renderer at a constant rate. The offset is a function
// of game time alone, so scrollers with equal settings stay in step and all freeze together while
// the game is paused.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class MeshRenderer;

class TextureOffsetter final : public Component {
public:
    Vec2 direction{0.0f, 0.0f};  // texture units per second
    Ref<MeshRenderer> rend;      // the renderer on this object, found before the first frame

protected:
    void Start() override;
    void Update() override;
};
