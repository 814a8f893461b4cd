// Costs of building a level and of painting the track.
// BM_LevelBuild: the longest level description (LevelData/Level_20) built by the real level
// scene, headless, frame by frame. The loader spreads the track over many frames so none of
// them hitches; `worst_ms` is the dearest of those frames, from the first frame of the new scene
// to the one that finishes the track (the frame at whose end the scene itself is constructed is
// reported apart, as `scene_load_ms`). The floors' collision trees are built on worker threads
// once the content registers, while the game shows its splash screen for seconds; the benchmark
// waits for them as the splash does and reports how long that took as `background_ms`.
// BM_Paint: one TubePainter::Paint of a ten-cell stroke (two units of track) on a winding piece,
// stroke after stroke along the piece in alternating colours, as a rider paints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchGame.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerPool.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/paint/TubePainter.h"
#include "game/race/LevelManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLongestLevel = 20;  // plays LevelData/Level_20
constexpr float kStrokeUnits = 2.0f;  // ten cells of paint
constexpr int kPasses = 64;
constexpr double kFrameBudgetMs = 2.0;  // what one frame of building may cost

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LevelBuild(benchmark::State& state) {
    if (GameManager::LevelDataPathFor(kLongestLevel) != "LevelData/Level_20") {
        state.SkipWithError("level 20 no longer plays LevelData/Level_20");
        return;
    }
    double worst = 0.0, sceneLoad = 0.0, total = 0.0, background = 0.0;
    int frames = 0, overBudget = 0;
    bool built = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto content = std::make_unique<BenchGame>();
        KeyValueStore::Instance().SetInt("CurrentLevel", kLongestLevel);
        const auto registered = std::chrono::steady_clock::now();
        WorkerPool::WaitIdle();
        background = MsSince(registered);
        content->engine().scenes().LoadScene("Main");
        state.ResumeTiming();
        // Main, then the level scene it loads; the frame that constructs the level scene is the
        // first one after which a race director exists.
        for (int i = 0; i < 600 && LevelManager::Instance == nullptr; ++i) {
            const auto start = std::chrono::steady_clock::now();
            content->engine().StepFrame(kFrame);
            sceneLoad = MsSince(start);
        }
        worst = 0.0;
        total = 0.0;
        frames = 0;
        overBudget = 0;
        while (LevelManager::Instance != nullptr && !BenchTrackBuilt() && frames < 3000) {
            const auto start = std::chrono::steady_clock::now();
            content->engine().StepFrame(kFrame);
            const double ms = MsSince(start);
            worst = std::max(worst, ms);
            if (ms > kFrameBudgetMs) ++overBudget;
            total += ms;
            ++frames;
        }
        built = built && BenchTrackBuilt();
        state.PauseTiming();
        content.reset();
        state.ResumeTiming();
    }
    if (!built) {
        state.SkipWithError("Level_20 did not finish building");
        return;
    }
    state.counters["worst_ms"] = worst;
    state.counters["scene_load_ms"] = sceneLoad;
    state.counters["background_ms"] = background;
    state.counters["build_ms"] = total;
    state.counters["frames"] = frames;
    state.counters["frames_over_budget"] = overBudget;
}
BENCHMARK(BM_LevelBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State& state) {
    BenchGame content;
    const Template* piece = TemplateRegistry::Find("SSwing");
    if (piece == nullptr) {
        state.SkipWithError("no track piece SSwing");
        return;
    }
    SceneObject& root = Instantiate(*piece, Vec3(0.0f));
    TubePainter* painter = root.GetComponentInChildren<TubePainter>();
    Spline* spline = painter != nullptr ? painter->sceneObject().GetComponent<Spline>() : nullptr;
    if (spline == nullptr) {
        state.SkipWithError("SSwing has no painted rail");
        return;
    }
    // Passes along the piece, each starting a little further on than the last, so no stroke's
    // end was asked for before, except as the start of the next stroke (as for a rider).
    const float length = spline->Length();
    const int strokes = static_cast<int>(length / kStrokeUnits) - 1;
    std::vector<std::vector<Vec3>> passes(kPasses);
    for (int p = 0; p < kPasses; ++p) {
        const float offset = kStrokeUnits * static_cast<float>(p) / kPasses;
        for (int k = 0; k <= strokes; ++k)
            passes[static_cast<std::size_t>(p)].push_back(
                spline->Evaluate((offset + kStrokeUnits * static_cast<float>(k)) / length).position);
    }
    const Color colours[] = {Color(1.0f, 0.2f, 0.2f, 1.0f), Color(0.2f, 0.4f, 1.0f, 1.0f)};
    int pass = 0, stroke = 0;
    long long changed = 0;
    const auto allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        if (++stroke > strokes) {
            stroke = 1;
            pass = (pass + 1) % kPasses;
        }
        const std::vector<Vec3>& points = passes[static_cast<std::size_t>(pass)];
        changed += painter->Paint(points[static_cast<std::size_t>(stroke - 1)], points[static_cast<std::size_t>(stroke)],
                                  colours[pass % 2]);
    }
    state.counters["cells_per_paint"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
    state.counters["allocs_per_paint"] =
        static_cast<double>(AllocationCounter::Count() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["piece_length"] = length;
}
BENCHMARK(BM_Paint);

}  // namespace

BENCHMARK_MAIN();
