#pragma once
// The six planes of a camera's view, taken from its world → clip matrix (clip depth −1..1), for
// throwing away what the camera cannot see before it reaches the device.
#include <array>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);

    // False only when the box lies wholly outside one plane: a box that straddles a corner may
    // still count as visible, never the other way round.
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vec4, 6> planes_;  // normal xyz pointing inside, w the offset
};

// The world-space box around `local` carried through `model` (the box of its eight corners).
Bounds TransformBounds(const Bounds& local, const Mat4& model);
// Distance from `point` to the nearest point of `box` (0 inside it).
float DistanceToBounds(Vec3 point, const Bounds& box);
