// Costs of the engine's per-frame machinery: routine resumes, tween steps, event deliveries,
// idle components and spline projections. Each benchmark also counts heap allocations in its timed loop: steady-state
// frames must make none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Event.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Engine.h"
#include "engine/spline/SplineCurve.h"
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

// One projection of a rider's paint point onto a track piece's rail: sixteen points about 4.5
// units apart, bending and descending, the point half a unit beside the rail and a frame's ride
// further each time (a new point every call, as a rider's are).
SplineCurve BenchRail() {
    std::vector<SplinePoint> points;
    for (int i = 0; i < 16; ++i) {
        const float x = 4.5f * static_cast<float>(i);
        points.push_back({Vec3(x, -0.3f * x, 3.0f * std::sin(0.08f * x))});
    }
    SplineCurve rail;
    rail.SetPoints(points);
    return rail;
}

// The rail's sample a frame's ride (0.4 units) past `percent`, wrapping at the end.
SplineSample NextRide(const SplineCurve& rail, float& percent) {
    percent += 0.4f / rail.Length();
    if (percent > 1.0f) percent -= 1.0f;
    return rail.Evaluate(percent);
}

void BM_SplineProject(benchmark::State& state) {
    const SplineCurve rail = BenchRail();
    float percent = 0.0f;
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        const SplineSample s = NextRide(rail, percent);
        benchmark::DoNotOptimize(rail.Project(s.position + 0.5f * s.right));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SplineProject);

// As a rider's paint stroke asks: a point on the floor of a radius-4 tube, searched from the
// previous frame's answer.
void BM_SplineProjectFromPrevious(benchmark::State& state) {
    const SplineCurve rail = BenchRail();
    float percent = 0.0f;
    float previous = 0.0f;
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        const SplineSample s = NextRide(rail, percent);
        previous = rail.Project(s.position - 3.5f * s.up + 1.5f * s.right, previous);
        benchmark::DoNotOptimize(previous);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SplineProjectFromPrevious);

}  // namespace

BENCHMARK_MAIN();
