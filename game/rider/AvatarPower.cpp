/*
 * Coins fill a meter counted in seconds; once it reaches the threshold, a routine gives one push
 * and then drains the meter by frame time until it is empty. Separately, a rider whose input is
 * held knocks out the rider it runs into and passes on its own velocity. The victim loses its
 * board, umbrella and labels and tumbles freely.
 */
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/rider/Board.h"
#include "game/rider/Umbrella.h"

namespace {
constexpr Color kPoweredMeterColor{0.28f, 1.0f, 0.0f, 1.0f};
constexpr Color kIdleMeterColor{1.0f, 0.75f, 0.0f, 1.0f};
constexpr float kPowerHapticInterval = 0.075f;  // seconds
}  // namespace

// The image clamps the fill, so an overfull meter shows full.
void Avatar::UpdatePowerMeter() { powerMeter->SetFillAmount(powerTime / timeToTriggerPower); }

void Avatar::OnCoinPickedUp() {
    // With the default values the fifth coin starts the power-up: 4 × 0.601 = 2.404 falls short of
    // 3.0, 5 × 0.601 = 3.005 passes it.
    powerTime += powerTimePercoin;
    UpdatePowerMeter();
    // During a power-up this does nothing, so the coin only lengthens it.
    if (powerTime >= timeToTriggerPower) ActivatePower();
    if (isPlayer) Haptics::Instance().Pulse(HapticPulse::Medium);
}

void Avatar::ActivatePower() {
    // A valid handle means a run is still going; the routine clears it as its last step, which
    // lets the next full meter start another.
    if (!powerCoroutine.IsValid()) powerCoroutine = StartRoutine(IActivatePower());
}

Routine Avatar::IActivatePower() {
    isPoweredUp = true;
    powerMeter->color = kPoweredMeterColor;
    powerParticle->Play();
    if (isPlayer) AudioManager::PlayPowerUp();
    float hapticTimer = 0.0f;
    SpeedBoost(transform().right() * powerUpInitialBoost, false);
    // The meter is read afresh each frame, so coins picked up meanwhile extend the loop.
    while (powerTime > 0.0f) {
        const float dt = Time::deltaTime();
        powerTime -= dt;
        hapticTimer += dt;
        UpdatePowerMeter();
        if (isPlayer && hapticTimer >= kPowerHapticInterval) {
            Haptics::Instance().Pulse(HapticPulse::Medium);
            hapticTimer = 0.0f;
        }
        co_await NextFrame{};
    }
    // The last step usually overshoots below zero (0.010 left, less a 0.016 frame, is −0.006);
    // without this the next meter would start in debt.
    powerTime = 0.0f;
    isPoweredUp = false;
    powerMeter->color = kIdleMeterColor;
    powerParticle->Stop();
    powerCoroutine = {};
}

void Avatar::OnAvatarCollisionEnter(SceneObject& /*gmo*/, const Collision& collision) {
    if (collision.collider == nullptr) return;
    const AvatarCollider* other = collision.collider->sceneObject().GetComponent<AvatarCollider>();
    if (!isInputDown || other == nullptr || other->Avatar() == nullptr) return;
    Haptics::Instance().Pulse(HapticPulse::Heavy);
    Avatar& victim = *other->Avatar();
    // Read before the call below, which sets the flag; otherwise the sound would never play.
    const bool alreadyOut = victim.KnockedOut();
    victim.KnockOut(body->velocity());
    // Heard when the player is one of the two; bots bumping each other far ahead stay quiet.
    if (!alreadyOut && (isPlayer || victim.isPlayer)) AudioManager::PlayKnockOut();
}

void Avatar::KnockOut(Vec3 relativeSpeed) {
    // Only the first hit counts; a later one neither throws the rider again nor restarts the
    // effect.
    if (knockedOut_) return;
    knockedOut_ = true;
    board->sceneObject().SetActive(false);
    umbrella->Show(false);
    skullImage->sceneObject().SetActive(true);
    powerMeter->sceneObject().SetActive(false);
    positionText->sceneObject().SetActive(false);
    bleedParticle->Play();
    // Thrown along the hitter's motion and sideways toward −z, tumbling freely.
    body->SetConstraints(RigidBodyConstraints::None);
    body->SetAngularDrag(0.5f);
    body->SetVelocity(relativeSpeed + Vec3(0.0f, 0.0f, -3.0f));
    physicsTransform->sceneObject().SetLayer(0);
    body->AddTorque(Vec3(10.0f), ForceMode::Impulse);
}
