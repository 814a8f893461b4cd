#include "game/camera/GameCamera.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/rider/Avatar.h"

void GameCamera::Start() {
    if (cam) cam->depthTextureMode = DepthTextureMode::Depth;
}

void GameCamera::LateUpdate() {
    if (!followOnFixedUpdate) Follow(Time::deltaTime());
    Aim();
}

void GameCamera::FixedUpdate() {
    if (followOnFixedUpdate) Follow(Time::fixedDeltaTime());
}

void GameCamera::SetAvatar(Avatar* moveTarget, Vec3 direction, float newMinDistance, float newMaxDistance,
                           bool fixedUpdate) {
    avatar = moveTarget;
    followOnFixedUpdate = fixedUpdate;
    lowSpeedDirection = direction;
    // Faster means further back along the track and higher up.
    highSpeedDirection = direction + Vec3(-1.5f, 0.5f, 0.0f);
    minDistance = newMinDistance;
    maxDistance = newMaxDistance;
}

void GameCamera::Follow(float dt) {
    if (!avatar) return;
    // Half of top speed is halfway; the power-up's doubled limit is all the way.
    const float target = avatar->Speed() / (2.0f * avatar->MaxSpeed());
    const float t = previousT + (target - previousT) * std::clamp(moveEaseSpeed * dt, 0.0f, 1.0f);
    const float u = std::clamp(t, 0.0f, 1.0f);
    const float distance = minDistance + (maxDistance - minDistance) * u;
    const Vec3 direction = lowSpeedDirection + (highSpeedDirection - lowSpeedDirection) * u;
    transform().SetPosition(avatar->transform().position() + direction * distance);
    previousT = t;
}

void GameCamera::Aim() {
    // Whatever would come between the lens and the rider it follows, its label above it
    // included, is left out of the picture.
    if (cam) {
        const SceneObject* subject = avatar ? &avatar->sceneObject() : lookTarget.Get();
        cam->hasFocus = subject != nullptr;
        if (subject) cam->focus = subject->transform().position() + Vec3(0.0f, kFocusHeight, 0.0f);
    }
    if (!lookTarget) return;
    transform().LookAt(lookTarget->transform().position() + lookOffset, Vec3(0, 1, 0));
}

void GameCamera::SetLookTarget(SceneObject* target, Vec3 offset) {
    const Vec3 old = lookOffset;
    lookTarget = target;
    // The offset is the new one at once, then carried again from the old one: a short glide. The
    // start rides in the getter and the end in the tween, so neither action outgrows
    // std::function's own storage (the race start calls this every frame for a second).
    Tweens::To(
        *this, [old] { return old; }, [this](Vec3 v) { lookOffset = v; }, offset, kLookGlideSeconds);
    lookOffset = offset;
}

void GameCamera::StopMoveTarget() { avatar = nullptr; }

void GameCamera::MoveLookTarget(Transform& parent, Vec3 localPos, float moveTime) {
    if (!lookTarget) return;
    Transform& t = lookTarget->transform();
    t.SetParent(&parent, true);
    Tweens::LocalMove(t, localPos, moveTime);
}

void GameCamera::StopLookTarget() {
    if (lookTarget) lookTarget->transform().SetParent(nullptr, true);
}
