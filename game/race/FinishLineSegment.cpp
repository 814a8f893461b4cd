#include "game/race/FinishLineSegment.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

void FinishLineSegment::DoGlowEffect() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (renderer == nullptr) return;
    Material* material = &renderer->material();
    const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    Tweens::To(*renderer, 0.0f, 1.0f, 0.5f, [material, grey, black](float t) { material->color = grey + (black - grey) * t; });
}
