/*
 * Destroys its own object at start unless the log reports a development build.
 */
#include "game/track/DebugObject.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

void DebugObject::Start() {
    if (!Log::IsDevelopmentBuild()) Destroy(sceneObject());
}
