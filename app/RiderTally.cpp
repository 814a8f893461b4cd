#include "app/RiderTally.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"
#include "game/race/Bot.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"

namespace {
// The rider's collider is a sphere of this radius around the physics object's position.
constexpr float kRiderRadius = 0.3f;
constexpr std::uint32_t kFloorMask = 1u << 9;
}  // namespace

std::vector<const Avatar*> TalliedRiders(const LevelManager& level) {
    std::vector<const Avatar*> riders{level.playerAvatar.Get()};
    for (const Ref<Bot>& bot : level.bots) riders.push_back(bot ? bot->avatar.Get() : nullptr);
    return riders;
}

std::vector<int> RiderTally::Step(const LevelManager& level, float seconds) {
    const std::vector<const Avatar*> riders = TalliedRiders(level);
    riders_.resize(riders.size());
    std::vector<int> crossed;
    const bool frozen = Time::deltaTime() <= 0.0f;
    for (std::size_t i = 0; i < riders.size(); ++i) {
        const Avatar* avatar = riders[i];
        Rider& r = riders_[i];
        if (avatar == nullptr || r.crossedSeconds) continue;
        const Transform* body = avatar->physicsTransform != nullptr ? avatar->physicsTransform : &avatar->transform();
        r.x = body->position().x;
        if (avatar->FinishedRace()) {
            r.crossedSeconds = seconds;
            crossed.push_back(static_cast<int>(i));
            continue;
        }
        if (frozen || avatar->KnockedOut()) continue;
        ++r.frames;
        // Straight down, whatever the rider's tilt: height is what a designer reads off a side view.
        const bool nearFloor = PhysicsWorld::Get()
                                   .Raycast(body->position(), Vec3(0.0f, -1.0f, 0.0f), kRiderRadius + kFlightHeight,
                                            kFloorMask, QueryTriggers::Ignore)
                                   .has_value();
        if (nearFloor) {
            r.flightSeconds = 0.0f;
            r.floorX = r.x;
            continue;
        }
        ++r.airborneFrames;
        // The take-off is the last frame near the floor: a rider leaving a lip at the end of a
        // piece is over the next one by its first frame in the air.
        if (r.flightSeconds == 0.0f) r.flightFromX = r.floorX;
        r.flightSeconds += Time::deltaTime();
        if (r.flightSeconds > r.longestFlightSeconds) {
            r.longestFlightSeconds = r.flightSeconds;
            r.longestFlightFromX = r.flightFromX;
        }
    }
    return crossed;
}
