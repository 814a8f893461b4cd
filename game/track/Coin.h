#pragma once
// A coin on the track: a trigger volume with a visible child. The first rider to touch it feeds
// its power meter; the coin hops, shrinks away and stays spent for the rest of the level.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class ParticleSystem;
class SceneObject;

class Coin final : public Component {
public:
    using d_OnCoinPickedUp = Event<>;

    Ref<Collider> trigger;
    Ref<ParticleSystem> pickupParticle;
    Ref<SceneObject> visualTransform;  // the visible coin, animated on pick-up
    Vec3 visualStartingPos{0.0f};      // the visual's local position before the first frame
    d_OnCoinPickedUp OnCoinPickedUp;   // raised on every pick-up

    // Makes a spent coin collectable again, at full size where it started.
    void Reset();

    void OnTriggerEnter(Collider& other) override;

protected:
    void Start() override;

private:
    void Pickup();
};
