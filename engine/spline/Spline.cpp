/*
 * Answers world-space questions about a curve stored in local space: points are taken into local
 * space before a search, and results brought out through the object's transform.
 */
#include "engine/spline/Spline.h"

void Spline::SetPoints(std::vector<SplinePoint> points) { curve_.SetPoints(std::move(points)); }

SplineSample Spline::Evaluate(float percent) const {
    SplineSample s = curve_.Evaluate(percent);
    const Transform& t = transform();
    const Quat r = t.rotation();
    s.position = t.TransformPoint(s.position);
    // Directions take the rotation alone, so position and scale leave them unaffected.
    s.forward = glm::normalize(r * s.forward);
    s.up = glm::normalize(r * s.up);
    s.right = glm::normalize(r * s.right);
    return s;
}

float Spline::Project(Vec3 worldPoint) const { return curve_.Project(transform().InverseTransformPoint(worldPoint)); }

float Spline::Project(Vec3 worldPoint, float nearPercent) const {
    return curve_.Project(transform().InverseTransformPoint(worldPoint), nearPercent);
}

float Spline::Length(float from, float to) const {
    // A local length of 10 at x scale -2 gives 20.
    return curve_.Length(from, to) * std::abs(transform().lossyScale().x);
}
