#include "game/camera/OrbitalCamera.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

void OrbitalCamera::Start() { HasCamera(); }

void OrbitalCamera::Update() {
    if (Input::GetMouseButtonDown()) StartMove(Input::MousePosition());
    // Held includes the frame of the press, so a press alone re-places the camera.
    if (Input::GetMouseButton()) Move(Input::MousePosition());
}

bool OrbitalCamera::HasCamera() {
    if (cam) return true;
    if (!missingCameraReported_)
        Log::Error("OrbitalCamera '" + name() + "': no camera is set to read the pointer with; dragging does nothing");
    missingCameraReported_ = true;
    return false;
}

void OrbitalCamera::StartMove(Vec2 screenPosition) {
    if (!HasCamera()) return;
    previousPosition = cam->ScreenToViewportPoint(Vec3(screenPosition, 0.0f));
}

void OrbitalCamera::Move(Vec2 screenPosition) {
    if (!HasCamera()) return;
    const Vec3 v = cam->ScreenToViewportPoint(Vec3(screenPosition, 0.0f));
    const Vec3 delta = previousPosition - v;
    Transform& t = transform();
    const Vec3 oldPosition = t.position();
    const Quat oldRotation = t.rotation();
    MoveCameraByDirection(delta);
    // Past the vertical the view would turn upside down: keep only the turn about the vertical.
    if (t.up().y < 0.0f) {
        t.SetPositionAndRotation(oldPosition, oldRotation);
        MoveCameraByDirection(Vec3(delta.x, 0.0f, delta.z));
    }
    previousPosition = v;
}

void OrbitalCamera::MoveCameraByDirection(Vec3 direction) {
    Transform& t = transform();
    Quat rotation = t.rotation();
    rotation = rotation * glm::angleAxis(direction.y * 180.0f * Math::Deg2Rad, Vec3(1, 0, 0));  // own x axis
    rotation = glm::angleAxis(direction.x * -180.0f * Math::Deg2Rad, Vec3(0, 1, 0)) * rotation;  // world y axis
    rotation = glm::normalize(rotation);
    // From the target, backwards along the camera's own forward.
    t.SetPositionAndRotation(target_ + rotation * Vec3(0.0f, 0.0f, -distanceToTarget_), rotation);
}
