#pragma once
// A camera that orbits a fixed point while the pointer is dragged: a drag across the whole
// screen width turns it half way round the vertical, across the whole height half way over.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

class OrbitalCamera final : public Component {
public:
    Ref<Camera> cam;  // converts pointer positions to viewport coordinates

    float DistanceToTarget() const { return distanceToTarget_; }
    void SetDistanceToTarget(float distance) { distanceToTarget_ = distance; }
    Vec3 Target() const { return target_; }
    void SetTarget(Vec3 target) { target_ = target; }

    Vec3 previousPosition{0.0f};  // the pointer's last viewport point (0..1 across the screen)

    void StartMove(Vec2 screenPosition);
    void Move(Vec2 screenPosition);
    void MoveCameraByDirection(Vec3 direction);

protected:
    void Start() override;
    void Update() override;

private:
    bool HasCamera();

    float distanceToTarget_ = 10.0f;
    Vec3 target_{0.0f};
    bool missingCameraReported_ = false;
};
