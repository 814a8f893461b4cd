/*
 * Ties Bullet's simulation to one engine and hands the simulation work to a WorldImpl. For finds
 * the engine's world or builds and installs it; Get goes through it with the current engine, while
 * TryGet only looks. Steps pass through a guard that also numbers them, and vectors are converted
 * to and from Bullet's type at the gravity calls. The count of Bullet allocations is shared by the
 * worlds of the process.
 */
#include "engine/physics/PhysicsWorld.h"

#include <atomic>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/Engine.h"

namespace {

std::atomic<std::uint64_t> bulletAllocations{0};

void* CountedAlloc(std::size_t size) {
    // Relaxed order is enough, since the counter is a plain tally that guards no other data.
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void CountedFree(void* block) { std::free(block); }

// Bullet's blocks come from malloc either way, so counting can start at any time.
void CountBulletAllocations() {
    // A local static's initializer runs once, even with several threads, so later worlds leave
    // Bullet's hooks alone.
    static const bool installed = [] {
        btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
        return true;
    }();
    (void)installed;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // Hooked before the WorldImpl is made, so the Bullet blocks it requests are counted too.
    CountBulletAllocations();
    impl_ = std::make_unique<PhysicsDetail::WorldImpl>();
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() { return For(Engine::Current()); }

PhysicsWorld& PhysicsWorld::For(Engine& engine) {
    if (auto* world = dynamic_cast<PhysicsWorld*>(engine.physics())) return *world;
    auto world = std::make_unique<PhysicsWorld>(engine);
    // Taken before the move, which leaves `world` empty.
    PhysicsWorld& ref = *world;
    engine.SetPhysics(std::move(world));
    return ref;
}

PhysicsWorld* PhysicsWorld::TryGet() {
    Engine* engine = Engine::TryCurrent();
    return engine ? dynamic_cast<PhysicsWorld*>(engine->physics()) : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negation so that a NaN dt is refused too. A skipped call leaves stepCount_ as
    // it was, so step numbers have no gaps.
    if (!(dt > 0.0f) || engine_.time().timeScale == 0.0f) return;
    ++stepCount_;
    impl_->Step(dt, stepCount_);
}

Vec3 PhysicsWorld::gravity() const { return PhysicsDetail::ToVec3(impl_->gravity()); }

void PhysicsWorld::SetGravity(Vec3 gravity) { impl_->SetGravity(PhysicsDetail::ToBt(gravity)); }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    impl_->SetLayerCollision(layerA, layerB, collide);
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    // Layers run from 0 to 31; 32 or -1 reads as not colliding.
    if (layerA < 0 || layerB < 0 || layerA >= LayerCount || layerB >= LayerCount) return false;
    return impl_->LayersCollide(layerA, layerB);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) const {
    return impl_->queries().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   std::uint32_t layerMask, QueryTriggers triggers) const {
    return impl_->queries().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                                std::uint32_t layerMask, QueryTriggers triggers) const {
    return impl_->queries().OverlapSphere(center, radius, results, layerMask, triggers);
}

void PhysicsWorld::SetDebugDrawSink(DebugDrawSink sink) { impl_->SetDebugDrawSink(std::move(sink)); }

void PhysicsWorld::DebugDraw() { impl_->DebugDraw(); }

std::uint64_t PhysicsWorld::BulletAllocationCount() { return bulletAllocations.load(std::memory_order_relaxed); }
