// Costs of the engine's per-frame machinery: routine resumes, tween steps, event deliveries and
// idle components. Each benchmark also counts heap allocations in its timed loop: steady-state
// frames must make none.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Event.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/Tweens.h"

namespace {

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations()));
}

class Looper : public Component {
public:
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
};

class Idle : public Component {
protected:
    void Update() override {}
};

// One resume of a routine waiting for the next frame (the scheduler's frame pass over one routine).
void BM_RoutineResume(benchmark::State& state) {
    Engine engine;
    auto& c = SceneObject::Create("looper").AddComponent<Looper>();
    c.StartRoutine(c.Loop());
    long long frame = 0;
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        engine.time().frameCount = ++frame;
        engine.routines().ResumeFrame();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RoutineResume);

// One step of one position tween.
void BM_TweenStep(benchmark::State& state) {
    Engine engine;
    Transform& t = SceneObject::Create("t").transform();
    Tweens::LocalMove(t, Vec3(1, 2, 3), 1e9f);
    engine.time().frameCount = 1;
    const auto before = AllocationCounter::Count();
    for (auto _ : state) engine.tweens().Step(1e-6f);
    ReportAllocations(state, before);
}
BENCHMARK(BM_TweenStep);

struct Sink {
    int total = 0;
    void OnValue(int v) { total += v; }
};

// One delivery of an event to three handlers.
void BM_EventDelivery3(benchmark::State& state) {
    Event<int> event;
    Sink a, b, c;
    event.Subscribe(&a, &Sink::OnValue);
    event.Subscribe(&b, &Sink::OnValue);
    event.Subscribe(&c, &Sink::OnValue);
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        event.Invoke(1);
        benchmark::DoNotOptimize(a.total);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_EventDelivery3);

// A whole frame (with its fixed step) of 1,000 idle components.
void BM_IdleFrame1000(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) SceneObject::Create("idle").AddComponent<Idle>();
    for (int i = 0; i < 3; ++i) engine.StepFrame(1.0f / 60.0f);  // past Start
    const auto before = AllocationCounter::Count();
    for (auto _ : state) engine.StepFrame(1.0f / 60.0f);
    ReportAllocations(state, before);
}
BENCHMARK(BM_IdleFrame1000);

}  // namespace

BENCHMARK_MAIN();
