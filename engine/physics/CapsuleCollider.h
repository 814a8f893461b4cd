#pragma once
#include "engine/physics/Collider.h"

// A capsule around `center` (local space) along local axis `direction` (0 = x, 1 = y, 2 = z).
// `height` is the whole length, caps included; it is never less than twice the radius.
class CapsuleCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const override;

    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};
