#pragma once
// The umbrella above a rider: it pulses in size, spins and blows while the rider holds, and is
// hidden for good at the finish line or on a knock-out.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class Material;
class MeshRenderer;
class ParticleSystem;
class Rotator;

class Umbrella final : public Component {
public:
    Ref<MeshRenderer> rend;
    Ref<Rotator> rotator;
    Ref<ParticleSystem> blowParticle;  // may be absent
    bool canOverrideMeshMaterial = true;
    float lowFrequency = 0.0f;      // radians per second, at rest
    float lowScaleAmount = 0.0f;    // pulse size at rest
    float highFrequency = 35.0f;    // radians per second, while held
    float highScaleAmount = 0.15f;  // pulse size while held
    float maxRotateSpeed = 300.0f;  // degrees per second, while held

    void SetMovementSpeedT(float t);
    void RotateUmbrella(bool rotate);
    void Show(bool show);
    void SetMaterial(std::shared_ptr<Material> newMaterial);

protected:
    void Start() override;

private:
    friend struct UmbrellaProbe;

    Routine Pulsate();

    float currentFrequency = 0.0f;
    float currentScaleAmount = 0.0f;
    Vec3 startingScale{1.0f};
};
