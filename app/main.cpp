// tubeslide: the game. In a window when there is a display, otherwise (or with --headless)
// headless, stepping frames of 1/60 s as fast as they can.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessLoop.h"
#include "app/WindowLoop.h"
#include "content/Content.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/scene/Engine.h"
#include "game/flow/GameManager.h"
#include "game/flow/QuillbrookSplashScreen.h"

int main(int argc, char** argv) {
    const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tubeslide: %s\n%s", parsed.error.c_str(), UsageText());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    if (options.dataDir) Paths::SetDataDir(*options.dataDir);
    if (const auto error = Paths::EnsureDataDir()) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        return 1;
    }
    KeyValueStore::SetInstance(SqliteKeyValueStore::Open(Paths::DataDir() / "prefs.db"));
    if (options.seed) Random::InitState(*options.seed);

    if (options.startLevel) GameManager::SetLevelProgress(*options.startLevel);

    Engine engine;
    Content::Register(engine);
    if (!options.headless) {
        Quillbrook::QuillbrookSplashScreen::SetUrlOpener(UrlOpener::Open);
        std::string why;
        if (auto window = SdlWindow::Open(WindowSettings{}, why)) {
            // Whoever watches a window hears the game; without a sound card it plays on silent.
            const std::unique_ptr<OpenAlBackend> sound = OpenAlBackend::Install();
            return WindowLoop::Run(engine, *window, options);
        }
        // Nobody can play without a screen: the robot plays a race and says how it went.
        Log::Info("tubeslide: " + why + ": running headless, the robot player races");
        Options robot = options;
        if (!robot.frames) robot.autoplay = true;
        if (robot.autoplay && !robot.report) robot.report = "-";
        return HeadlessLoop::Run(engine, robot);
    }
    return HeadlessLoop::Run(engine, options);
}
