/*
 * Turns its object toward the main camera's position every frame, using a shared reference that
 * Start resolves again only when it no longer leads to a Camera.
 */
#include "game/camera/LookAtMainCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

Ref<SceneObject> LookAtMainCamera::mainCam;

void LookAtMainCamera::Start() {
    if (mainCam && mainCam->GetComponent<Camera>()) return;
    Camera* main = Camera::main();
    mainCam = main ? &main->sceneObject() : nullptr;
}

void LookAtMainCamera::Update() {
    // No camera in the scene: nothing to face.
    if (!mainCam) return;
    transform().LookAt(mainCam->transform().position(), Vec3(0, 1, 0));
}
