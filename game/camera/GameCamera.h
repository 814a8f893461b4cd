#pragma once
// The chase camera of a level: behind and above one rider, blending from a slow-speed pose to a
// fast-speed pose as the rider speeds up, and aiming at a look target plus an offset.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

class Avatar;
class SceneObject;
class Transform;

class GameCamera final : public Component {
public:
    static constexpr float kLookGlideSeconds = 0.2f;
    // The camera's focus stands this high over the rider: between its body and its label.
    static constexpr float kFocusHeight = 0.8f;

    Ref<Camera> cam;
    float moveEaseSpeed = 1.0f;  // per second, smoothing of the speed fraction
    Ref<SceneObject> lookTarget;
    Ref<Avatar> avatar;
    Vec3 lookOffset{0.0f};
    bool followOnFixedUpdate = true;
    // Not normalised: the offset from the rider is the blended direction times the blended distance.
    Vec3 lowSpeedDirection{0.0f};
    Vec3 highSpeedDirection{0.0f};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float previousT = 0.0f;

    void SetAvatar(Avatar* moveTarget, Vec3 direction, float newMinDistance, float newMaxDistance, bool fixedUpdate);
    void SetLookTarget(SceneObject* target, Vec3 offset);
    void StopMoveTarget();
    void MoveLookTarget(Transform& parent, Vec3 localPos, float moveTime = 1.0f);
    void StopLookTarget();

protected:
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void Follow(float dt);
    void Aim();
};
