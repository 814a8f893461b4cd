#pragma once
// A CPU particle effect: a burst when played and a steady emission while playing, each particle
// a small coloured quad with a position, velocity, age and size. The simulation runs every frame
// on scaled game time (so it freezes while the game is paused) in world space, in a pool sized
// once from `settings.maxParticles`; nothing is allocated per frame once the pool exists. The
// renderer draws `particles()` as camera-facing quads with `material` (tinted by each colour).
//
// Play and Stop act on the effects below this one too, as one compound effect. Stop ends the
// emission at once; particles already out live their lifetime.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Material;

struct ParticleSettings {
    int burstCount = 0;            // particles emitted at once when played
    float emissionRate = 10.0f;    // particles per second while playing
    float duration = 1.0f;         // seconds of emission per cycle
    bool looping = true;           // start the next cycle when one ends; otherwise stop
    bool playOnAwake = false;
    int maxParticles = 64;         // pool size; emission beyond it is dropped
    Color color = Color::White();
    std::vector<Color> colors;     // when given, each particle takes one of them at random instead
    float size = 0.1f;             // world units, the quad's side
    float endSizeFactor = 1.0f;    // size at the end of a life, as a factor of `size`
    float lifetime = 0.5f;         // seconds
    float speed = 2.0f;            // units per second along the emission direction
    float spreadAngle = 25.0f;     // degrees between the object's +y and the widest direction
    float gravity = 0.0f;          // multiplier of 9.81 units per second², pulling toward −y
    std::uint32_t seed = 1;        // each effect draws from its own generator
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color = Color::White();
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem final : public Component {
public:
    ParticleSettings settings;
    // What the renderer draws the particles with; riders give their effects the skin material.
    std::shared_ptr<Material> material;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Also removes the particles that are out.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // True from Play until Stop, or until a non-looping cycle has ended and its particles died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return count_; }
    // The live particles, [0, particleCount()).
    const Particle* particles() const { return pool_.data(); }
    int capacity() const { return capacity_; }

    // Advances the simulation by `dt` seconds (the engine does this every frame).
    void Simulate(float dt);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void EnsurePool();
    void SpawnOne(Vec3 from, Quat facing);
    float NextUnit();  // uniform in [0, 1)
    // Out of the engine's LateUpdate pass while there is nothing to step, back in before there is.
    void Rest(bool resting);
    // The cosine of the cone's half angle, worked out again only when the spread changes.
    float CosSpread();
    // The effects under this object (itself included), active or not, gathered into a list kept
    // between calls: a rider's umbrella starts and stops its effect all race long.
    const std::vector<ParticleSystem*>& Family();

    // Room for `capacity_` particles is reserved up front; slots are made as emission first reaches
    // them, so an effect that never plays costs no particle set-up.
    std::vector<Particle> pool_;
    std::vector<ParticleSystem*> family_;
    int capacity_ = 0;
    int count_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool resting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 1;
    float spreadSeen_ = std::numeric_limits<float>::quiet_NaN();
    float cosSpread_ = 1.0f;
};
