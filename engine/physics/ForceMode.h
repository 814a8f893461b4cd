#pragma once
// How RigidBody::AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // continuous, mass-dependent: summed and applied over the next fixed step
    Acceleration,    // continuous, mass ignored: summed and applied over the next fixed step
    Impulse,         // instant, mass-dependent: velocity changes by v / mass at once
    VelocityChange,  // instant, mass ignored: velocity changes by v at once
};
