#pragma once
// Draws the logo's two pictures over the splash's first frames, a slice a frame, instead of all
// at once while the scene is built. A picture is finished at once the moment its image starts to
// show, so a slow device waits a frame rather than showing half a logo.
#include "content/art/Logo.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Image;

class LogoPainter final : public Component {
public:
    float budgetMs = 2.0f;  // drawing time a frame
    Ref<Image> badge;       // shows kBadgeSprite
    Ref<Image> name;        // shows kNameSprite

    bool Done() const { return painting_.Done(); }

protected:
    // After the tweens, so an image that became visible this frame is drawn complete.
    void LateUpdate() override;

private:
    Logo::Painting painting_;
};
