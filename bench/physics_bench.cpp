// Cost of the physics of a crowd race: twenty rider-sized balls sliding down a winding half-pipe,
// each frame one physics step plus, per rider, the floor sphere cast and a long ray down. The
// timed loop also counts heap allocations, ours (operator new) and Bullet's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "tests/engine/physics/HalfPipeMesh.h"

namespace {

constexpr int kRiders = 20;
constexpr float kLength = 200.0f;
constexpr std::uint32_t kFloorMask = 1u << 9;

Vec3 Centre(float s) { return Vec3(s, -0.25f * s, 4.0f * std::sin(s * 0.05f)); }

Vec3 StartOf(int i) {
    const float lane = static_cast<float>(i % 4) - 1.5f;
    return Centre(2.0f + 2.0f * static_cast<float>(i / 4)) + Vec3(0, -3.0f + 0.5f, lane);
}

void BM_CrowdStep(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::For(engine);
    const HalfPipeMesh pipe = HalfPipeMesh::Build(Centre, kLength, 0.5f, 3.0f, 32);
    SceneObject& track = SceneObject::Create("track");
    track.SetLayer(9);
    track.AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);

    PhysicsMaterial board;
    board.dynamicFriction = board.staticFriction = 0.05f;
    board.frictionCombine = PhysicsCombine::Minimum;
    std::vector<RigidBody*> riders;
    for (int i = 0; i < kRiders; ++i) {
        SceneObject& o = SceneObject::Create("rider");
        o.SetLayer(8);
        o.transform().SetPosition(StartOf(i));
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.SetRadius(0.4f);
        sphere.SetMaterial(board);
        auto& body = o.AddComponent<RigidBody>();
        body.SetMass(1.0f);
        body.SetDrag(0.2f);  // tops out near 12 m/s on this slope, as riders do
        body.SetConstraints(RigidBodyConstraints::FreezeRotation);
        riders.push_back(&body);
    }
    for (int i = 0; i < 50; ++i) engine.StepFrame(0.02f);  // land and get going

    int hits = 0;
    const auto allocationsBefore = AllocationCounter::Count();
    const auto bulletBefore = PhysicsWorld::BulletAllocationCount();
    for (auto _ : state) {
        engine.StepFrame(0.02f);
        for (int i = 0; i < kRiders; ++i) {
            RigidBody& r = *riders[static_cast<std::size_t>(i)];
            const Vec3 p = r.position();
            if (world.SphereCast(p, 0.3f, Vec3(0, -1, 0), 1.0f, kFloorMask)) ++hits;
            if (world.Raycast(p, Vec3(0, -1, 0), 100.0f)) ++hits;
            // Back to the top near the end (or if thrown out), still moving.
            if (p.x > kLength - 10.0f || p.y < Centre(p.x).y - 10.0f) r.SetPosition(StartOf(i));
        }
    }
    benchmark::DoNotOptimize(hits);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(AllocationCounter::Count() - allocationsBefore) / iterations);
    state.counters["bullet_allocs_per_step"] =
        benchmark::Counter(static_cast<double>(PhysicsWorld::BulletAllocationCount() - bulletBefore) / iterations);
    state.counters["floor_hit_rate"] = benchmark::Counter(static_cast<double>(hits) / (2.0 * kRiders * iterations));
}
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
