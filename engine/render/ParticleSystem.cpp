#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace {
constexpr float kGravity = 9.81f;
constexpr std::size_t kFamilyReserve = 8;
}

void ParticleSystem::Awake() {
    EnsurePool();
    family_.reserve(kFamilyReserve);  // a first Play or Stop mid-race finds room for its effect's parts
    rng_ = settings.seed != 0 ? settings.seed : 1u;
    if (settings.playOnAwake) Play(false);
}

void ParticleSystem::EnsurePool() {
    const int capacity = std::max(0, settings.maxParticles);
    if (capacity_ == capacity) return;
    capacity_ = capacity;
    pool_.reserve(static_cast<std::size_t>(capacity));
    if (pool_.size() > static_cast<std::size_t>(capacity)) pool_.resize(static_cast<std::size_t>(capacity));
    count_ = std::min(count_, capacity);
}

const std::vector<ParticleSystem*>& ParticleSystem::Family() {
    family_.clear();
    sceneObject().GetComponentsInChildren<ParticleSystem>(family_, true);
    return family_;
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* child : Family())
            if (child != this) child->Play(false);
    }
    EnsurePool();
    Rest(false);
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* child : Family())
            if (child != this) child->Stop(false);
    }
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* child : Family())
            if (child != this) child->Clear(false);
    }
    count_ = 0;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    if (count <= 0 || count_ >= capacity()) return;
    Rest(false);
    // Every particle of one call leaves from the same pose: looked up once.
    const Vec3 from = transform().position();
    const Quat facing = transform().rotation();
    for (int i = 0; i < count && count_ < capacity(); ++i) SpawnOne(from, facing);
}

float ParticleSystem::NextUnit() {
    // xorshift32: each effect has its own stream, so effects never disturb the game's draws.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::CosSpread() {
    if (!(settings.spreadAngle == spreadSeen_)) {
        spreadSeen_ = settings.spreadAngle;
        cosSpread_ = std::cos(Math::Clamp(settings.spreadAngle, 0.0f, 180.0f) * Math::Deg2Rad);
    }
    return cosSpread_;
}

void ParticleSystem::SpawnOne(Vec3 from, Quat facing) {
    // A direction inside the cone about the object's +y, uniform over the cone's cap.
    const float cosMax = CosSpread();
    const float cosTheta = 1.0f - NextUnit() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = NextUnit() * 2.0f * Math::Pi;
    const Vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));

    if (static_cast<std::size_t>(count_) == pool_.size()) pool_.emplace_back();  // within the reserved room
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    p.position = from;
    p.velocity = facing * local * settings.speed;
    p.color = settings.colors.empty()
                  ? settings.color
                  : settings.colors[std::min(settings.colors.size() - 1,
                                             static_cast<std::size_t>(NextUnit() * static_cast<float>(settings.colors.size())))];
    p.size = settings.size;
    p.age = 0.0f;
    p.lifetime = std::max(settings.lifetime, 1e-4f);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Most of a rider's effects sit still most of the race: such an effect rests until it is
    // played or emits again.
    if (count_ == 0 && !emitting_) {
        playing_ = false;
        Rest(true);
        return;
    }
    // Age, move and drop the dead by swapping the last live particle into their place. The
    // settings are read once: the particles' stores could otherwise alias them.
    const Vec3 fall = Vec3(0.0f, -kGravity * settings.gravity, 0.0f) * dt;
    const float size = settings.size;
    const float sizeSpan = settings.endSizeFactor - 1.0f;  // LerpUnclamped(1, end, t) = 1 + span·t
    Particle* const pool = pool_.data();
    int count = count_;
    for (int i = 0; i < count;) {
        Particle& p = pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool[--count];
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        p.size = size * (1.0f + sizeSpan * (p.age / p.lifetime));
        ++i;
    }
    count_ = count;

    if (emitting_) {
        float emitTime = dt;
        cycleTime_ += dt;
        if (!settings.looping && cycleTime_ >= settings.duration) {
            emitTime -= cycleTime_ - settings.duration;
            emitting_ = false;
        } else if (settings.looping && settings.duration > 0.0f) {
            cycleTime_ = std::fmod(cycleTime_, settings.duration);
        }
        emitDebt_ += std::max(0.0f, emitTime) * std::max(0.0f, settings.emissionRate);
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
    if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::Rest(bool resting) {
    // Waking is asked for on every emission: only a resting effect goes to the engine.
    if (!resting && !resting_) return;
    resting_ = sceneObject().engine().RestLateUpdate(*this, resting);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }
