/*
 * One endless routine sets the scale each frame from the size found at Start, using the frequency
 * and amount that SetMovementSpeedT last stored. Spin, blowing and visibility are switched by
 * separate calls.
 */
#include "game/rider/Umbrella.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/track/Rotator.h"

void Umbrella::Start() {
    startingScale = transform().localScale();
    SetMovementSpeedT(0.0f);
    StartRoutine(Pulsate());
}

void Umbrella::SetMovementSpeedT(float t) {
    // With the defaults, t = 0.5 gives 17.5 radians per second.
    currentFrequency = Math::Lerp(lowFrequency, highFrequency, t);
    currentScaleAmount = Math::Lerp(lowScaleAmount, highScaleAmount, t);
}

// The phase accumulates, so a change of frequency changes the pace without a jump in size.
Routine Umbrella::Pulsate() {
    float phase = 0.0f;
    for (;;) {
        phase += Time::deltaTime() * currentFrequency;
        // The sine is shifted from −1…1 to 0…1, so the umbrella only grows from its starting size:
        // by 0 to 0.15 per axis at the default high amount.
        const float s = currentScaleAmount * (std::sin(phase) + 1.0f) * 0.5f;
        transform().SetLocalScale(startingScale + Vec3(s));
        co_await NextFrame{};
    }
}

void Umbrella::RotateUmbrella(bool rotate) {
    rotator->rotation = rotate ? Vec3(0.0f, maxRotateSpeed, 0.0f) : Vec3(0.0f);
    if (!blowParticle) return;
    // Checking the state first lets this be called every frame without restarting the effect.
    if (rotate && !blowParticle->isPlaying()) blowParticle->Play();
    if (!rotate && blowParticle->isPlaying()) blowParticle->Stop();
}

void Umbrella::Show(bool show) {
    sceneObject().SetActive(show);
    if (blowParticle) blowParticle->sceneObject().SetActive(show);
}

void Umbrella::SetMaterial(std::shared_ptr<Material> newMaterial) {
    if (canOverrideMeshMaterial) rend->SetSharedMaterial(std::move(newMaterial));
}
