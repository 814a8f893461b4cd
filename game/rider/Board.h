#pragma once
// The board under a rider: its mesh and the grind sparks, and the rider's skin material.
#include <memory>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Material;
class MeshRenderer;
class ParticleSystem;

class Board final : public Component {
public:
    Ref<MeshRenderer> rend;
    Ref<ParticleSystem> grindParticle;  // may be absent for playing and stopping

    // Neither restarts an effect that is already in the wanted state.
    void PlayGrindParticle();
    void StopGrindPaticle();
    // The board and its sparks share the rider's material instance.
    void SetMaterial(std::shared_ptr<Material> newMaterial);
};
