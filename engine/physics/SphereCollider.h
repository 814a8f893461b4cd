#pragma once
#include "engine/physics/Collider.h"

// A sphere around `center` (local space); the radius scales with the largest scale axis.
class SphereCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const override;

    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};
