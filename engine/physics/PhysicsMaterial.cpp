/*
 * Blends one friction or bounce value from each side of a contact.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

float PhysicsMaterial::Combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB) {
    // Relies on the enum's numeric order: Average against Multiply multiplies.
    switch (std::max(modeA, modeB)) {
        case PhysicsCombine::Average: return (a + b) * 0.5f;
        case PhysicsCombine::Minimum: return std::min(a, b);
        case PhysicsCombine::Multiply: return a * b;
        case PhysicsCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}
