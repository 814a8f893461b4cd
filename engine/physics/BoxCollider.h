#pragma once
#include "engine/physics/Collider.h"

// A box of `size` around `center`, both in the object's local space (scaled by its lossy scale).
class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

private:
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const override;
    bool RescaleShape(PhysicsDetail::ShapeBuild& build, Vec3 scale) const override;

    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};
