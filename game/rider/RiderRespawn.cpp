#include "game/rider/RiderRespawn.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"
#include "engine/tween/Tweens.h"
#include "game/level/Fog.h"
#include "game/rider/Avatar.h"

namespace {

constexpr float kRayAbove = 30.0f;     // the lane is looked for from this far above the contact
constexpr float kRayLength = 200.0f;
constexpr float kMinFloorUp = 0.7f;    // a floor one can slide on, not a wall or a rim
constexpr float kPopFrom = 0.3f;       // the rider's scale as it reappears
constexpr float kPopTime = 0.35f;

}  // namespace

void RiderRespawn::Update() {
    if (!avatar || avatar->KnockedOut() || avatar->FinishedRaceSlide() || avatar->physicsTransform == nullptr) return;
    const Vec3 at = avatar->physicsTransform->position();
    const Vec3 castFrom = previousPosition_;
    previousPosition_ = at;
    if (avatar->TouchingFloor()) {
        // The rider's floor cast went out from where it was a frame ago.
        hasContact_ = true;
        lastContact_ = castFrom;
        contactSpeed_ = avatar->Speed();
        airTime_ = 0.0f;
        return;
    }
    airTime_ += Time::deltaTime();
    if (hasContact_ && LeftTheTrack(at)) Respawn();
}

bool RiderRespawn::LeftTheTrack(Vec3 at) const {
    if (fog && at.y < fog->transform().position().y) return true;
    if (airTime_ < underTrackDelay) return false;
    // Nothing of the track hangs over a rider that is above it, even in a dip or a funnel.
    return PhysicsWorld::Get().Raycast(at, Vec3(0, 1, 0), overheadReach, floorLayerMask).has_value();
}

bool RiderRespawn::FloorAt(float x, float z, float fromY, Vec3& point, Vec3& normal, Vec3& forward) const {
    const auto hit = PhysicsWorld::Get().Raycast(Vec3(x, fromY, z), Vec3(0, -1, 0), kRayLength, floorLayerMask);
    if (!hit || hit->normal.y < kMinFloorUp) return false;
    point = hit->point;
    normal = hit->normal;
    // Along the rail where the floor is a track piece; down the slope toward +x elsewhere.
    forward = Vec3(1.0f, 0.0f, 0.0f);
    if (hit->collider != nullptr)
        if (const Spline* rail = hit->collider->sceneObject().GetComponent<Spline>())
            forward = rail->Evaluate(rail->Project(point)).forward;
    forward = Math::SafeNormalize(forward - normal * glm::dot(forward, normal));
    if (forward.x < 0.0f) forward = -forward;
    return glm::length(forward) > 0.5f;
}

bool RiderRespawn::Respawn() {
    if (!avatar || !hasContact_) return false;
    const float fromY = lastContact_.y + kRayAbove;
    Vec3 point, normal, forward;
    bool found = false;
    // A little past the last contact, so a rider that flew off a lip lands beyond the gap; and
    // where nothing lies ahead (past the end of the run-out), back from it.
    for (float d = aheadOfContact; d <= aheadOfContact + searchLength && !found; d += searchStep)
        found = FloorAt(lastContact_.x + d, lastContact_.z, fromY, point, normal, forward);
    for (float d = 0.0f; d <= searchLength && !found; d += searchStep)
        found = FloorAt(lastContact_.x - d, lastContact_.z, fromY, point, normal, forward);
    if (!found) {
        hasContact_ = false;  // nothing to go back to; looking again every frame would not help
        return false;
    }

    // A finished rider keeps the slide it was slowing from; a racing one gets going again.
    const float least = avatar->FinishedRace() ? 0.0f : minSpeed;
    const float speed = std::clamp(contactSpeed_, least, std::max(least, avatar->MaxSpeed()));
    Vec3 position = point + normal * rideHeight;
    position.z = lastContact_.z;  // exactly its lane, which it keeps
    avatar->PutBack(position, forward * speed, normal);
    lastContact_ = previousPosition_ = position;
    airTime_ = 0.0f;
    ++respawnCount_;
    lastRespawnPosition_ = position;

    if (respawnEffect) {
        respawnEffect->material = avatar->SkinMaterial();  // in the rider's colour
        respawnEffect->Clear();
        respawnEffect->Play();
    }
    Transform& visual = avatar->transform();
    Tweens::Kill(visual);
    visual.SetLocalScale(Vec3(kPopFrom));
    Tweens::LocalScale(visual, Vec3(1.0f), kPopTime).SetEase(Ease::OutBack);
    return true;
}
