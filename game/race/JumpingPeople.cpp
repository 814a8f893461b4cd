/*
 * Start writes both values into the renderer's own material instance, so other spectators keep
 * theirs; without a renderer it does nothing.
 */
#include "game/race/JumpingPeople.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

void JumpingPeople::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (renderer == nullptr) return;
    Material& material = renderer->material();
    material.color = Random::ColorHSV(0.0f, 1.0f, 0.8f, 0.95f, 0.5f, 0.95f);
    material.SetFloat("_StartingTime", Random::Range(0.0f, 1.0f));
}
