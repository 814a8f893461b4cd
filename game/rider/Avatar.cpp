#include "game/rider/Avatar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/paint/TubePainter.h"
#include "game/rider/AvatarCollider.h"
#include "game/rider/Board.h"
#include "game/rider/Umbrella.h"

namespace {

constexpr float kFloorCastRadius = 0.3f;
constexpr float kFloorCastDistance = 1.0f;
// The sweep starts this far back up: a rider on the floor already touches it where the cast
// begins, and a sweep that starts touching learns no surface normal.
constexpr float kFloorCastBackoff = 0.5f;
constexpr float kPaintOffset = 0.25f;        // along the rider's right
constexpr float kJumpGrace = 0.2f;           // seconds off the floor in which a release still jumps
constexpr float kLandingDelay = 0.1f;        // seconds after a jump before a landing re-arms it
constexpr float kSparkAfterglow = 0.25f;     // seconds of sparks after the last new paint
constexpr float kRestSpeed = 0.2f;           // a finished rider below this has come to rest

// Normalised linear interpolation of rotations, the short way round.
Quat Nlerp(Quat from, Quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

float Avatar::Speed() const { return body ? glm::length(body->velocity()) : 0.0f; }

std::shared_ptr<Material> Avatar::SkinMaterial() const {
    skinRenderer->material();  // makes the renderer's own instance on first access
    return skinRenderer->sharedMaterial();
}

void Avatar::Start() {
    previousPaintPosition = transform().position();
    physicsTransform->SetParent(nullptr, true);
    SceneObject& physicsObject = physicsTransform->sceneObject();
    body = physicsObject.GetComponent<RigidBody>();
    avatarCol = physicsObject.GetComponent<AvatarCollider>();
    // Only the player's rider listens, so only the player can knock riders out.
    if (isPlayer) avatarCol->onCollisionEnter.Subscribe(this, &Avatar::OnAvatarCollisionEnter);
    startingPelvisRotation = pelvis->localEulerAngles();
    startingPelvisLocalPosition = pelvis->localPosition();
    skullImage->sceneObject().SetActive(false);
    UpdatePowerMeter();
    MoveUmbrella(true);
}

void Avatar::FollowKnockedOut(float dt) {
    transform().SetPosition(physicsTransform->position());
    transform().SetRotation(Nlerp(transform().rotation(), physicsTransform->rotation(), Math::Clamp01(10.0f * dt)));
}

void Avatar::Update() {
    const float dt = Time::deltaTime();
    if (knockedOut_) {
        if (isPlayer) AudioManager::SetSlide(0.0f, false);
        FollowKnockedOut(dt);
        return;
    }
    Transform& visual = transform();

    timeSinceLastJump += dt;
    timeSinceLastFloorContact += dt;
    rotationLockTime -= dt;
    grindParticleTimer -= dt;
    extraForceMultiplier = std::max(1.0f, extraForceMultiplier - dt * extraForceDecayFactor);

    const float speed = glm::length(body->velocity());

    Vec3 upTarget = visual.up();
    Vec3 normal(0.0f, 1.0f, 0.0f);
    touchingFloor = false;

    // The visual root sits where the physics object was at the end of the previous frame.
    const Vec3 origin = visual.position();
    const Vec3 down = -visual.up();
    const auto hit = PhysicsWorld::Get().SphereCast(origin - down * kFloorCastBackoff, kFloorCastRadius, down,
                                                    kFloorCastBackoff + kFloorCastDistance, floorLayerMask);
    const bool hitCounts =
        hit && hit->collider != nullptr && &hit->collider->sceneObject() != &physicsTransform->sceneObject();

    const Vec3 paintPoint = origin + kPaintOffset * visual.right();
    int painted = 0;
    if (hitCounts) {
        touchingFloor = true;
        normal = hit->normal;
        timeSinceLastFloorContact = 0.0f;
        if (TubePainter* painter = hit->collider->sceneObject().GetComponent<TubePainter>()) {
            painted = painter->Paint(previousPaintPosition, paintPoint, colorToPaint, lastStroke_);
            paintScore_ += painted;
        }
    }
    previousPaintPosition = paintPoint;
    // The board's hiss follows the player's speed on the floor and falls silent in the air.
    if (isPlayer && !finishedRaceSlide_)
        AudioManager::SetSlide(touchingFloor ? std::min(speed / maxSpeed, 1.0f) : 0.0f, isPoweredUp);

    // Running off an edge still leaves a moment to jump.
    if (!touchingFloor && timeSinceLastFloorContact >= kJumpGrace) canJump = false;

    if (timeSinceLastJump > kLandingDelay && !canJump && touchingFloor) {
        canJump = true;
        Land();
    }

    if (touchingFloor) {
        if (painted > 0 || finishedRace_) {
            grindParticleTimer = kSparkAfterglow;
            board->PlayGrindParticle();
        } else if (grindParticleTimer < 0.0f) {
            board->StopGrindPaticle();
        }
        upTarget = normal;
    } else {
        board->StopGrindPaticle();
        upTarget = rotationLockTime < 0.0f ? Vec3(0.0f, 1.0f, 0.0f) : upTargetOverride_;
    }

    if (!finishedRaceSlide_) {
        // A zero override only shortens the vector, which holds the orientation.
        const float rate = rotationLockTime < 0.0f ? 20.0f : 10.0f;
        visual.SetUp(Math::Lerp(visual.up(), upTarget, rate * dt));
    }

    if (isInputDown && !finishedRace_) {
        Vec3 direction(1.0f, 0.0f, 0.0f);  // in the air: down the track whatever the tilt
        if (touchingFloor) {
            direction = visual.right();
            if (glm::dot(direction, body->velocity()) < 0.0f) extraForceMultiplier = 1.5f;
        }
        float limit = maxSpeed;
        if (isPoweredUp) {
            limit = 2.0f * maxSpeed;
            extraForceMultiplier = 1.5f;
        }
        // Only the thrust stops at the limit; gravity and pushes may carry a rider past it.
        if (speed < limit) body->AddForce(direction * windForce * dt * extraForceMultiplier, ForceMode::Force);
    }

    animator->SetFloat("SpeedT", speed / maxSpeed);
    animator->SetBool("Grounded", touchingFloor);

    umbrella->SetMovementSpeedT(isInputDown ? 1.0f : 0.0f);
    umbrella->RotateUmbrella(isInputDown);

    float drag = !isInputDown && body->velocity().y < 0.1f ? 0.2f : 0.06f;
    if (isPoweredUp) drag = 0.0f;
    if (finishedRace_) drag = 0.5f;
    body->SetDrag(drag);

    if (finishedRace_ && speed < kRestSpeed && !finishedRaceSlide_) {
        finishedRaceSlide_ = true;
        positionText->sceneObject().SetActive(false);
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
        if (racePosition_ <= 2) Celebrate();
        if (isPlayer) {
            AudioManager::StopSlide();
            AudioManager::PlayPillow();  // at rest on its pillow
        }
        if (OnFinishedRaceSlide.HasSubscribers()) OnFinishedRaceSlide.Invoke(this);
    }

    body->SetAngularDrag(drag);

    visual.SetPosition(physicsTransform->position());
}

void Avatar::PutBack(Vec3 position, Vec3 velocity, Vec3 up) {
    Tweens::Kill(*physicsTransform);  // a split's sideways move must not carry it off again
    body->SetPosition(position);
    body->SetVelocity(velocity);
    body->SetAngularVelocity(Vec3(0.0f));
    Transform& visual = transform();
    visual.SetPosition(position);
    visual.SetUp(up);
    previousPaintPosition = position + kPaintOffset * visual.right();
    canJump = false;  // armed again by the landing
}
