// tubeslide: the game. Headless runs step frames of 1/60 s as fast as they can.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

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
    if (!options.headless) Log::Info("the window is not built yet: running headless");

    if (options.dataDir) Paths::SetDataDir(*options.dataDir);
    if (const auto error = Paths::EnsureDataDir()) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        return 1;
    }
    KeyValueStore::SetInstance(SqliteKeyValueStore::Open(Paths::DataDir() / "prefs.db"));
    if (options.seed) Random::InitState(*options.seed);
    Clock::SetMode(Clock::Mode::Simulated);

    Engine engine;
    Content::Register(engine);
    engine.scenes().LoadScene(0);
    const int frames = options.frames.value_or(120);
    for (int i = 0; i < frames; ++i) engine.StepFrame(1.0f / 60.0f);
    return 0;
}
