// Cost of a race frame, headless: the real level scene with every component, routine and tween
// it runs, and no drawing. Each benchmark builds its level afresh, starts the race with the
// player holding all the way, and times every frame from two seconds after the start until the
// player comes to rest past the finish (or a minute has gone), so the frames among the boxes,
// coils and pads of the whole track all count.
//   BM_WorstCrowd/<level>  the crowd levels with boxes, the one with the most boxes in each of
//                          the three level scenes: the dearest races the game has
//   BM_Kind/<level>        one level of each kind: mostly single-lane, four-lane, a crowd without
//                          boxes, and the four-rider level with the most boxes
// Counters: median_ms and p99_ms of the frames; allocs_per_frame, every heap allocation
// (operator new, malloc, Bullet's allocator) per frame before the first rider finishes;
// finish_allocs, those of the frames in which riders crossed the finish line, per rider that
// crossed (the frame that opens the results screen left out); frames.
// --require_no_allocations: exit with 1 when any of those frames allocated (a ctest runs the
// crowd levels so).
// For a developer hunting the dearest frames: FRAME_BENCH_DUMP=N prints each race's N dearest
// frames to stderr (frame, fixed steps, riders finished); under
// `valgrind --tool=callgrind --toggle-collect='*TimedFrame*'` every timed frame also goes to a
// file of its own, named by its number, so the dearest can be compared with a median one.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FRAME_BENCH_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#define FRAME_BENCH_DUMP_FRAME(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define FRAME_BENCH_UNDER_VALGRIND() false
#define FRAME_BENCH_DUMP_FRAME(name) ((void)(name))
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchGame.h"
#include "bench/support/LevelCatalogue.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerPool.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/race/LevelManager.h"
#include "engine/physics/RigidBody.h"
#include "game/rider/Avatar.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSettleSeconds = 2.0f;  // the start's pile-up is not a steady frame
constexpr float kLongestRace = 60.0f;
constexpr int kLevelsLooked = 60;  // every description in every scene and crowd size

bool allocated = false;  // a steady frame or a finish crossing of any benchmark allocated

// Main, then the level scene of `level` on a memory store, built and raced with the pointer held.
class RacingLevel {
public:
    explicit RacingLevel(int level) {
        WorkerPool::WaitIdle();
        KeyValueStore::Instance().SetInt("CurrentLevel", level);
        game_.engine().scenes().LoadScene("Main");
        Frames(3);
        for (int i = 0; i < 3000 && !BenchTrackBuilt(); ++i) Frames(1);
        // The first press starts the race; the player keeps holding, so it pushes all the way.
        game_.engine().input().PushPointerDown(Vec2(270, 600));
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_.engine().StepFrame(kFrame);
    }
    // One frame that a callgrind run can single out.
    [[gnu::noinline]] void TimedFrame(int number) {
        game_.engine().StepFrame(kFrame);
        if (!FRAME_BENCH_UNDER_VALGRIND()) return;
        char name[16];  // no heap: the frame's allocations are being counted
        std::snprintf(name, sizeof name, "%d", number);
        FRAME_BENCH_DUMP_FRAME(name);
    }
    long long FixedSteps() { return game_.engine().time().fixedStepCount; }
    LevelManager* Level() const { return LevelManager::Instance; }
    bool Racing() const { return Level() && Level()->raceStarted; }
    int Finished() const {
        int finished = 0;
        for (const Avatar* a : Level()->avatars) finished += a->FinishedRace() ? 1 : 0;
        return finished;
    }
    bool PlayerAtRest() const { return Level()->playerAvatar && Level()->playerAvatar->FinishedRaceSlide(); }

private:
    BenchGame game_;
};

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[at];
}

// The levels this program measures, from the content's own facts.
struct Picks {
    std::vector<int> worstCrowd;           // one per scene
    std::map<std::string, int> kinds;      // kind -> level
};

const Picks& Chosen() {
    static const Picks picks = [] {
        // The catalogue needs the pieces registered; an engine of its own does that.
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        auto engine = std::make_unique<Engine>();
        Content::Register(*engine);
        const std::vector<LevelFacts> levels = LevelCatalogue::Levels(kLevelsLooked);
        engine.reset();
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();

        Picks p;
        for (int scene = 1; scene <= 3; ++scene) {
            const LevelFacts* best = nullptr;
            for (const LevelFacts& l : levels)
                if (l.scene == scene && l.crowd() && l.boxes > 0 && (!best || l.boxes > best->boxes)) best = &l;
            if (best) p.worstCrowd.push_back(best->level);
        }
        const LevelFacts *single = nullptr, *four = nullptr, *crowd = nullptr, *boxes = nullptr;
        for (const LevelFacts& l : levels) {
            if (l.crowd()) {
                if (!crowd && l.boxes == 0) crowd = &l;
                continue;
            }
            if (!single || l.singleLaneShare() > single->singleLaneShare()) single = &l;
            if (l.boxes == 0 && (!four || l.singleLaneShare() < four->singleLaneShare())) four = &l;
            if (!boxes || l.boxes > boxes->boxes) boxes = &l;
        }
        if (single) p.kinds["single_lane"] = single->level;
        if (four) p.kinds["four_lane"] = four->level;
        if (crowd) p.kinds["crowd"] = crowd->level;
        if (boxes) p.kinds["boxes"] = boxes->level;
        return p;
    }();
    return picks;
}

// What one timed frame held, for FRAME_BENCH_DUMP.
struct FrameMakeup {
    double ms = 0.0;
    int frame = 0;  // from the first timed frame
    int fixedSteps = 0;
    int finished = 0;  // riders past the line after it
    int awakeBodies = 0;  // after it; riders included
};

int AwakeBodies() {
    int awake = 0;
    for (const SceneObject* o : Engine::Current().objects())
        if (o && o->activeInHierarchy())
            if (const RigidBody* body = o->GetComponent<RigidBody>(); body && !body->isSleeping()) ++awake;
    return awake;
}

void DumpDearest(int level, std::vector<FrameMakeup> frames, int count) {
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    const double median = frames.empty() ? 0.0 : frames[frames.size() / 2].ms;
    std::fprintf(stderr, "level %d: %zu frames, median %.3f ms; the dearest:\n", level, frames.size(), median);
    frames.resize(std::min(frames.size(), static_cast<std::size_t>(count)));
    for (const FrameMakeup& f : frames)
        std::fprintf(stderr, "  frame %4d  %.3f ms  fixed steps %d  finished %d  awake bodies %d\n", f.frame, f.ms,
                     f.fixedSteps, f.finished, f.awakeBodies);
}

void RaceFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::vector<double> frameMs;
    std::uint64_t steadyAllocations = 0, finishAllocations = 0;
    int steadyFrames = 0, crossings = 0, riders = 0;
    bool rested = false;
    const char* dumpValue = std::getenv("FRAME_BENCH_DUMP");
    const int dump = dumpValue ? std::atoi(dumpValue) : 0;
    std::vector<FrameMakeup> makeup;
    for (auto _ : state) {
        state.PauseTiming();
        auto race = std::make_unique<RacingLevel>(level);
        if (!race->Racing()) {
            state.SkipWithError("the race did not start");
            return;
        }
        riders = static_cast<int>(race->Level()->avatars.size());
        const int settleFrames = static_cast<int>(kSettleSeconds / kFrame);
        race->Frames(settleFrames);
        state.ResumeTiming();
        frameMs.clear();
        steadyAllocations = finishAllocations = 0;
        steadyFrames = crossings = 0;
        const int maxFrames = static_cast<int>(kLongestRace / kFrame);
        makeup.clear();
        makeup.reserve(static_cast<std::size_t>(maxFrames));
        for (int i = 0; i < maxFrames && !race->PlayerAtRest(); ++i) {
            const int finishedBefore = race->Finished();
            const int progressBefore = GameManager::Instance ? GameManager::Instance->LevelProgress : 0;
            const long long stepsBefore = race->FixedSteps();
            const auto allocationsBefore = AllocationCounter::Count();
            const auto start = std::chrono::steady_clock::now();
            race->TimedFrame(i);
            const auto end = std::chrono::steady_clock::now();
            const auto allocations = AllocationCounter::Count() - allocationsBefore;
            frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (dump > 0)
                makeup.push_back({frameMs.back(), i, static_cast<int>(race->FixedSteps() - stepsBefore), race->Finished(),
                                  AwakeBodies()});
            const bool resultsOpened = GameManager::Instance && GameManager::Instance->LevelProgress != progressBefore;
            if (finishedBefore == 0 && race->Finished() == 0) {
                steadyAllocations += allocations;
                ++steadyFrames;
            } else if (race->Finished() > finishedBefore && !resultsOpened) {
                finishAllocations += allocations;
                crossings += race->Finished() - finishedBefore;
            }
        }
        rested = race->PlayerAtRest();
        if (dump > 0) DumpDearest(level, makeup, dump);
        allocated = allocated || steadyAllocations > 0 || finishAllocations > 0;
        state.PauseTiming();
        race.reset();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["allocs_per_frame"] = steadyFrames > 0 ? static_cast<double>(steadyAllocations) / steadyFrames : 0.0;
    state.counters["finish_allocs"] = crossings > 0 ? static_cast<double>(finishAllocations) / crossings : 0.0;
    state.counters["crossings"] = crossings;
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["riders"] = riders;
    state.counters["player_rested"] = rested ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool requireNoAllocations = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--require_no_allocations") continue;
        requireNoAllocations = true;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    // Registered here, not at static initialisation: choosing the levels builds an engine.
    for (const int level : Chosen().worstCrowd)
        benchmark::RegisterBenchmark("BM_WorstCrowd", RaceFrames)->Arg(level)->Iterations(1)->Unit(benchmark::kMillisecond);
    // By kind name, so the output says which kind a level stands for.
    for (const auto& [kind, level] : Chosen().kinds)
        benchmark::RegisterBenchmark(("BM_Kind_" + kind).c_str(), RaceFrames)
            ->Arg(level)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (requireNoAllocations && allocated) {
        std::fprintf(stderr, "frame_bench: a steady race frame or a finish crossing allocated (allocs_per_frame, finish_allocs)\n");
        return 1;
    }
    return 0;
}
