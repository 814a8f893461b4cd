/*
 * Measures the offset once at start, so the gap laid out in the scene is the one each update
 * restores.
 */
#include "game/track/Wind.h"

#include "engine/scene/SceneObject.h"

void Wind::Start() { offset = transform().position() - follow->transform().position(); }

void Wind::Update() { transform().SetPosition(follow->transform().position() + offset); }
