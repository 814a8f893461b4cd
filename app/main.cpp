// tubeslide: the game. In a window when there is a display, otherwise (or with --headless)
// headless, stepping frames of 1/60 s as fast as they can.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContentLocation.h"
#include "app/DataFolderLock.h"
#include "app/HeadlessLoop.h"
#include "app/LevelPicture.h"
#include "app/WindowLoop.h"
#include "content/Content.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "game/flow/GameManager.h"
#include "game/flow/QuillbrookSplashScreen.h"

int main(int argc, char** argv) {
    // A reader that goes away (a closed pipe) turns into a failed write the game reports, not a
    // silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tubeslide: %s; try --help\n", parsed.error.c_str());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        if (std::fputs(UsageText(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
        std::fprintf(stderr, "tubeslide: cannot write the usage to standard output: %s\n", std::strerror(errno));
        return 1;
    }

    const ContentLocation::Found content =
        ContentLocation::Find(options.contentDir, ContentLocation::Executable(argc > 0 ? argv[0] : nullptr));
    if (!content.error.empty()) {
        std::fprintf(stderr, "tubeslide: %s%s\n", content.error.c_str(), options.contentDir ? "; try --help" : "");
        return options.contentDir ? 2 : 1;
    }
    Resources::SetRoot(content.folder);

    if (options.dataDir) Paths::SetDataDir(*options.dataDir);
    if (const auto error = Paths::EnsureDataDir()) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        return 1;
    }
    std::string lockError;
    const std::unique_ptr<DataFolderLock> lock = DataFolderLock::Acquire(Paths::DataDir(), lockError);
    if (!lock) {
        std::fprintf(stderr, "tubeslide: %s\n", lockError.c_str());
        return 1;
    }
    // A level picture and the lab play nothing: the player's progress stays as it is on the device.
    if (options.levelPicture || options.lab)
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
    else
        KeyValueStore::SetInstance(SqliteKeyValueStore::Open(Paths::DataDir() / "prefs.db"));
    // The store closes while the folder is still ours, before the lock goes at the end of main.
    struct CloseStore {
        ~CloseStore() { KeyValueStore::SetInstance(nullptr); }
    } const closeStore;
    if (options.seed) Random::InitState(*options.seed);

    if (options.startLevel) GameManager::SetLevelProgress(*options.startLevel);

    Engine engine;
    Content::Register(engine);
    if (options.levelPicture) return LevelPicture::Run(engine, options);
    if (!options.headless) {
        // The browser may show a web page, or the policy shipped with the game and no other file.
        Quillbrook::QuillbrookSplashScreen::SetUrlOpener([](const std::string& url) {
            UrlOpener::Open(url, Quillbrook::QuillbrookSplashScreen::ShippedPrivacyPolicyFile());
        });
        std::string why;
        if (auto window = SdlWindow::Open(WindowSettings{}, why)) {
            // Whoever watches a window hears the game; without a sound card it plays on silent.
            // With --audio-out the sound goes to the file instead.
            const std::unique_ptr<OpenAlBackend> sound = options.audioOut ? nullptr : OpenAlBackend::Install();
            return WindowLoop::Run(engine, *window, options);
        }
        // Nobody can play without a screen: the robot plays a race and says how it went. The lab
        // has no race: it runs its frames headless.
        Log::Info("tubeslide: " + why + (options.lab ? ": running headless" : ": running headless, the robot player races"));
        Options robot = options;
        if (!robot.frames && !robot.lab) robot.autoplay = true;
        if (robot.autoplay && !robot.report) robot.report = "-";
        return HeadlessLoop::Run(engine, robot);
    }
    return HeadlessLoop::Run(engine, options);
}
