// Cost of one steady-state frame of a crowd race, headless: the real level scene of a crowd
// level (twenty riders) with every component, routine and tween it runs, and no drawing. Each
// repetition builds the scene afresh, lets the race run a few seconds so every rider is moving
// mid-track, then times frames one by one: the counters give the median and 99th percentile of
// those frames and the heap allocations per frame (a steady-state frame should make none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelLoader.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCrowdLevel = 6;
constexpr float kWarmUpSeconds = 4.0f;
constexpr int kMeasuredFrames = 600;  // ten seconds of race, well before anyone finishes

// Main, then the level scene of `level` on a memory store, built and raced with the pointer held.
class RacingLevel {
public:
    explicit RacingLevel(int level) {
        // The analytics log goes to a scratch folder; the store stays in memory.
        Paths::SetDataDir(std::filesystem::temp_directory_path() / "tubeslide-bench");
        Paths::EnsureDataDir();
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Clock::SetMode(Clock::Mode::Simulated);
        Random::InitState(1);
        engine_ = std::make_unique<Engine>();
        engine_->input().SetScreenSize(Vec2(540, 960));
        Content::Register(*engine_);
        KeyValueStore::Instance().SetInt("CurrentLevel", level);
        engine_->scenes().LoadScene("Main");
        Frames(3);
        for (int i = 0; i < 3000 && !Built(); ++i) Frames(1);
        // The first press starts the race; the player keeps holding, so it pushes all the way.
        engine_->input().PushPointerDown(Vec2(270, 600));
        Frames(1);
    }
    ~RacingLevel() {
        engine_.reset();
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->StepFrame(kFrame);
    }
    LevelManager* Level() const { return LevelManager::Instance; }
    bool Built() const { return Level() && Level()->levelLoader && Level()->levelLoader->IsBuilt(); }
    bool Racing() const { return Level() && Level()->raceStarted; }

private:
    std::unique_ptr<Engine> engine_;
};

double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[at];
}

void BM_CrowdFrame(benchmark::State& state) {
    RacingLevel race(kCrowdLevel);
    if (!race.Racing() || race.Level()->avatars.size() != 20) {
        state.SkipWithError("the crowd race did not start with twenty riders");
        return;
    }
    race.Frames(static_cast<int>(kWarmUpSeconds / kFrame));

    std::vector<double> frameMs;
    frameMs.reserve(kMeasuredFrames);
    std::uint64_t framesWithAllocations = 0;
    const auto allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        const auto frameAllocations = AllocationCounter::Count();
        const auto start = std::chrono::steady_clock::now();
        race.Frames(1);
        const auto end = std::chrono::steady_clock::now();
        if (AllocationCounter::Count() != frameAllocations) ++framesWithAllocations;
        if (frameMs.size() < frameMs.capacity()) frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double allocations = static_cast<double>(AllocationCounter::Count() - allocationsBefore);
    const double frames = static_cast<double>(state.iterations());

    int finished = 0;
    float playerX = 0.0f;
    for (const Avatar* a : race.Level()->avatars) finished += a->FinishedRace() ? 1 : 0;
    if (race.Level()->playerAvatar) playerX = race.Level()->playerAvatar->transform().position().x;
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["allocs_per_frame"] = allocations / frames;
    state.counters["frames_allocating"] = static_cast<double>(framesWithAllocations) / frames;
    state.counters["riders_finished"] = finished;
    state.counters["player_x"] = playerX;
}
BENCHMARK(BM_CrowdFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
