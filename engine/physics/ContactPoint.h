#pragma once
#include "engine/core/Math.h"

// One point where two colliders touch, as seen by the side receiving the callback.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // unit, pointing from the other collider toward this one
    float separation = 0.0f;        // negative while the surfaces overlap
};
