// The game as a player meets it, headless and without drawing, driven by the autoplay robot
// through the pointer and the screens.
// BM_FirstStart: a first start, from the splash screen through the consent panel to the main
//   menu over a built track, frames paced at 60 a second as on a phone (the splash's seconds are
//   what background work has to hide behind). `worst_ms` is the dearest frame on the way, at
//   `worst_frame`; `splash_ms`, `main_ms` and `level_ms` the dearest of each scene (a frame
//   that builds a scene counts as that scene's). Only
//   a process's first run is a first start (what the game makes once stays made): run it once
//   per process.
// BM_Season: from a fresh install, one race of every level description in order (the tutorial,
//   then LevelData/Level_1 to Level_20, crowds every sixth level). Per race, simulated race
//   seconds over the wall seconds of its frames (menus and results left out): `realtime_worst`
//   and `realtime_median`. `transition_worst_ms` is the dearest frame from a race's end (its
//   results screen) through tearing the level down, building the next one and the next race's
//   first frame.
// For a developer hunting the dearest transition frames: FLOW_BENCH_DUMP=N prints the N dearest
// transition frames of the last season to stderr (race, frames since the race's end, scene,
// objects before and after); FLOW_BENCH_PROFILE=race:frame,... runs those frames through
// ProfiledFrame so `valgrind --tool=callgrind --toggle-collect='*ProfiledFrame*'` counts only them, a file
// per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FLOW_BENCH_DUMP_FRAME(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define FLOW_BENCH_DUMP_FRAME(name) ((void)(name))
#endif

#include "app/RobotPlayer.h"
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
#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelLoader.h"
#include "game/race/LevelManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDescriptions = 21;  // the tutorial and LevelData/Level_1 to Level_20
constexpr int kMaxFrames = 60 * 60 * 30;

using Clock_ = std::chrono::steady_clock;

double MsBetween(Clock_::time_point a, Clock_::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_FirstStart(benchmark::State& state) {
    double worst = 0.0;
    int worstFrame = 0;
    std::map<std::string, double> worstOfScene;  // by the scene's name
    int frames = 0;
    bool reached = false;
    for (auto _ : state) {
        BenchGame game(false);
        RobotPlayer robot(1);
        worst = 0.0;
        worstOfScene.clear();
        frames = 0;
        const auto begin = Clock_::now();
        Content::Register(game.engine());
        game.engine().scenes().LoadScene(0);
        reached = false;
        for (; frames < kMaxFrames && !reached; ++frames) {
            std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<long long>(frames * 1e6 / 60)));
            robot.Step(game.engine());
            const auto start = Clock_::now();
            game.engine().StepFrame(kFrame);
            const double ms = MsBetween(start, Clock_::now());
            if (ms > worst) {
                worst = ms;
                worstFrame = frames;
            }
            double& ofScene = worstOfScene[game.engine().scenes().ActiveSceneName()];
            ofScene = std::max(ofScene, ms);
            reached = BenchTrackBuilt();
        }
        state.PauseTiming();
        WorkerPool::WaitIdle();
        state.ResumeTiming();
    }
    if (!reached) {
        state.SkipWithError("the main menu never came");
        return;
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_frame"] = worstFrame;
    state.counters["splash_ms"] = worstOfScene["Splash"];
    state.counters["main_ms"] = worstOfScene["Main"];
    double level = 0.0;
    for (const auto& [scene, ms] : worstOfScene)
        if (scene.starts_with("Level_")) level = std::max(level, ms);
    state.counters["level_ms"] = level;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_FirstStart)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of a level transition, for FLOW_BENCH_DUMP.
struct TransitionFrame {
    double ms = 0.0;
    int race = 0;   // the race that just ended, 0 the tutorial
    int since = 0;  // frames since its end
    std::string scene;
    int objectsBefore = 0, objectsAfter = 0;
    long pageFaults = 0;  // fresh pages the frame touched
};

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

int EnvInt(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

// race:frame pairs from FLOW_BENCH_PROFILE.
std::set<std::pair<int, int>> FramesToProfile() {
    std::set<std::pair<int, int>> out;
    const char* value = std::getenv("FLOW_BENCH_PROFILE");
    if (!value) return out;
    std::istringstream in(value);
    std::string item;
    while (std::getline(in, item, ',')) {
        int race = 0, frame = 0;
        if (std::sscanf(item.c_str(), "%d:%d", &race, &frame) == 2) out.insert({race, frame});
    }
    return out;
}

// Under callgrind each profiled frame goes to a file of its own, named by race and frame.
[[gnu::noinline]] void ProfiledFrame(Engine& engine, const std::string& name) {
    engine.StepFrame(kFrame);
    FLOW_BENCH_DUMP_FRAME(name.c_str());
}

void DumpDearest(std::vector<TransitionFrame> frames, int count) {
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    frames.resize(std::min(frames.size(), static_cast<std::size_t>(count)));
    for (const TransitionFrame& f : frames)
        std::fprintf(stderr, "transition frame %.3f ms  race %d +%d  %s  objects %d -> %d  page faults %ld\n", f.ms, f.race,
                     f.since, f.scene.c_str(), f.objectsBefore, f.objectsAfter, f.pageFaults);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_Season(benchmark::State& state) {
    std::vector<double> factors;  // by race, in the order played
    double transitionWorst = 0.0;
    std::size_t races = 0;
    const int dump = EnvInt("FLOW_BENCH_DUMP");
    const std::set<std::pair<int, int>> profile = FramesToProfile();
    std::vector<TransitionFrame> transitionFrames;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>(false);
        Content::Register(game->engine());
        WorkerPool::WaitIdle();
        game->engine().scenes().LoadScene("Main");
        state.ResumeTiming();
        RobotPlayer robot(1);
        factors.clear();
        transitionWorst = 0.0;
        double raceWallMs = 0.0;
        int raceFrames = 0;
        bool wasRacing = false, inTransition = false;
        int racesEnded = 0, sinceEnd = 0;
        transitionFrames.clear();
        for (int frame = 0; frame < kMaxFrames && robot.results().size() < kDescriptions; ++frame) {
            robot.Step(game->engine());
            const int objectsBefore = game->engine().ObjectCount();
            const long faultsBefore = dump > 0 ? PageFaults() : 0;
            const bool profiled = inTransition && profile.contains({racesEnded - 1, sinceEnd});
            const auto start = Clock_::now();
            if (profiled)
                ProfiledFrame(game->engine(), std::to_string(racesEnded - 1) + ":" + std::to_string(sinceEnd));
            else game->engine().StepFrame(kFrame);
            const double ms = MsBetween(start, Clock_::now());

            const bool racing = robot.SecondsInRace() > 0.0;
            if (racing) {
                raceWallMs += ms;
                ++raceFrames;
            }
            if (wasRacing && !racing) {
                factors.push_back(raceFrames * kFrame / (raceWallMs / 1000.0));
                raceWallMs = 0.0;
                raceFrames = 0;
                inTransition = true;
                ++racesEnded;
                sinceEnd = 0;
            }
            // From the race's end up to and with the next race's first frame.
            if (inTransition) transitionWorst = std::max(transitionWorst, ms);
            if (inTransition && dump > 0)
                transitionFrames.push_back({ms, racesEnded - 1, sinceEnd, game->engine().scenes().ActiveSceneName(),
                                            objectsBefore, game->engine().ObjectCount(), PageFaults() - faultsBefore});
            ++sinceEnd;
            if (racing && !wasRacing) inTransition = false;
            wasRacing = racing;
        }
        races = robot.results().size();
        if (dump > 0) DumpDearest(transitionFrames, dump);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    if (races < kDescriptions) {
        state.SkipWithError("the season did not get through every level description");
        return;
    }
    const auto worst = std::min_element(factors.begin(), factors.end());
    state.counters["realtime_worst"] = *worst;
    state.counters["realtime_worst_level"] = static_cast<double>(worst - factors.begin());
    state.counters["realtime_median"] = Median(factors);
    state.counters["transition_worst_ms"] = transitionWorst;
    state.counters["races"] = static_cast<double>(races);
}
BENCHMARK(BM_Season)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
