/*
 * Starts and stops the sparks only when their state changes, and gives mesh and sparks one
 * material.
 */
#include "game/rider/Board.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

void Board::PlayGrindParticle() {
    if (grindParticle && !grindParticle->isPlaying()) grindParticle->Play();
}

void Board::StopGrindPaticle() {
    if (grindParticle && grindParticle->isPlaying()) grindParticle->Stop();
}

void Board::SetMaterial(std::shared_ptr<Material> newMaterial) {
    // Not moved here, because the sparks still need the pointer below.
    if (rend) rend->SetSharedMaterial(newMaterial);
    // The sparks' renderer is the effect itself.
    grindParticle->material = std::move(newMaterial);
}
