/*
 * Schedules its object's destruction at start, with `time` as the delay.
 */
#include "game/track/Destroyer.h"

#include "engine/scene/SceneObject.h"

void Destroyer::Start() { Destroy(sceneObject(), time); }
