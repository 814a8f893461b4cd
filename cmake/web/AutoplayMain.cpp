// tubeslide_autoplay: the whole game as wasm under node, driven by the robot player, nothing
// drawn, for one race; exit code 0 once the race's result is in and the rider painted. It checks
// that the game runs on Emscripten's libc++ and file system without a browser:
//   node --no-experimental-fetch build/web-cmake/app/tubeslide_autoplay.js
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "app/RobotPlayer.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kRaces = 1;
// A race that has not ended after this many frames (ten simulated minutes) is a failure.
constexpr int kMaxFrames = 60 * 600;

struct Game {
    Engine engine;
    RobotPlayer robot{1};
    int frames = 0;
};

Game* game = nullptr;

void Finish(int code) {
    std::printf("tubeslide: %d frames, %zu race(s)\n", game->frames, game->robot.results().size());
    for (const RaceResult& result : game->robot.results()) std::printf("%s\n", result.ToJson().c_str());
    emscripten_cancel_main_loop();
    emscripten_force_exit(code);
}

void Frame() {
    game->robot.Step(game->engine);
    game->engine.StepFrame(1.0f / 60.0f);
    ++game->frames;
    if (game->robot.results().size() >= kRaces) {
        const bool painted = game->robot.results().front().paintScore > 0;
        if (!painted) std::fprintf(stderr, "tubeslide: the race ended with nothing painted\n");
        Finish(painted ? 0 : 1);
    } else if (game->frames >= kMaxFrames) {
        std::fprintf(stderr, "tubeslide: no race ended within %d frames\n", kMaxFrames);
        Finish(1);
    }
}

}  // namespace

int main() {
    if (const auto error = Paths::EnsureDataDir()) std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
    KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
    Clock::SetMode(Clock::Mode::Simulated);
    game = new Game();
    Content::Register(game->engine);
    game->engine.scenes().LoadScene(0);
    // Frames as fast as they come: setImmediate under node, which has no animation frames.
    emscripten_set_main_loop(Frame, 0, false);
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
    return 0;
}
