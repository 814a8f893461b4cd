#include "game/race/FinishLineSegment.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace {
// Constants rather than captures: the setter then fits inside std::function without the heap.
constexpr Color kGlowFrom{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color kGlowTo{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void FinishLineSegment::DoGlowEffect() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (renderer == nullptr) return;
    Material* material = &renderer->material();
    Tweens::To(*renderer, 0.0f, 1.0f, 0.5f, [material](float t) { material->color = kGlowFrom + (kGlowTo - kGlowFrom) * t; });
}
