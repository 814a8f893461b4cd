#include "game/track/Rotator.h"

#include <bit>
#include <cstdint>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace {
// Bit for bit, so a turn of -0 degrees is not taken for one of +0.
bool SameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}
}  // namespace

void Rotator::Update() {
    const Vec3 degrees = rotation * Time::deltaTime();
    if (!hasStep_ || !SameBits(degrees, stepDegrees_)) {
        hasStep_ = true;
        stepDegrees_ = degrees;
        step_ = Math::EulerToQuat(degrees);
    }
    // What Transform::Rotate does, with the turn kept.
    Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * step_);
}
