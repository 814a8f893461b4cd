#pragma once
// A spline on a scene object: control points in the object's local space, a smooth arc-length
// parameterised curve through them, and world-space answers. Percent p is the fraction of the
// length. Scale is taken as uniform (track pieces are never squashed).
#include <vector>

#include "engine/scene/Component.h"
#include "engine/spline/SplineCurve.h"

class Spline final : public Component {
public:
    // Replaces the control points (local space) and rebuilds.
    void SetPoints(std::vector<SplinePoint> points);
    // Takes a curve already built through local-space points: copies of one prepared curve skip
    // the arc-length work SetPoints does.
    void SetCurve(const SplineCurve& curve) { curve_ = curve; }
    // Rebuilds from the current points at once.
    void Rebuild() { curve_.Rebuild(); }

    int PointCount() const { return curve_.PointCount(); }
    // A control point in local space.
    const SplinePoint& Point(int index) const { return curve_.Point(index); }

    // World-space position, forward, up and right at `percent`.
    SplineSample Evaluate(float percent) const;
    // The world sample at a control point.
    SplineSample EvaluateAtPoint(int index) const { return Evaluate(curve_.PercentAtPoint(index)); }
    // Percent of the point of the curve nearest to `worldPoint`.
    float Project(Vec3 worldPoint) const;
    // The same, searched from `nearPercent` first: cheaper when the answer is near it.
    float Project(Vec3 worldPoint, float nearPercent) const;
    // World length between two percents; the whole length by default.
    float Length(float from = 0.0f, float to = 1.0f) const;
    float PercentAtPoint(int index) const { return curve_.PercentAtPoint(index); }

    const SplineCurve& curve() const { return curve_; }

private:
    SplineCurve curve_;
};
