#pragma once
// Surface properties of one collider. When two colliders touch, each value is combined with the
// other's; the pair uses the higher of the two combine modes, in the order
// Average < Minimum < Multiply < Maximum.
enum class PhysicsCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    float dynamicFriction = 0.6f;  // while sliding
    float staticFriction = 0.6f;   // while the surfaces are (nearly) at rest against each other
    float bounciness = 0.0f;       // 0 keeps no bounce, 1 keeps the whole approach speed
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;

    // One value of a touching pair: `a` with its mode against `b` with its mode.
    static float Combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB);
};
