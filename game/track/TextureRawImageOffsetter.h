#pragma once
// Scrolls a UI raw image by moving its UV rectangle with game time (scrolling backgrounds).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class RawImage;

class TextureRawImageOffsetter final : public Component {
public:
    Vec2 direction{0.0f, 0.0f};  // UV units per second
    Ref<RawImage> rend;          // the raw image on this object, found before the first frame

protected:
    void Start() override;
    void Update() override;
};
