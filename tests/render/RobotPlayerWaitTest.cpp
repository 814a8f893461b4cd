// The robot player's wait on the main menu: it leaves the menu up over a new level for the
// seconds it was given, then starts the race with its press.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/RobotPlayer.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/race/LevelManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/MainMenuUi.h"
#include "support/EngineFixture.h"

namespace {

TEST(RobotPlayerWait, TheRaceStartsOnlyAfterTheMenuWasUpForTheWait) {
    // The game's analytics log goes beside the test, not into the home folder.
    const std::filesystem::path previousDataDir = Paths::DataDir();
    Paths::SetDataDir(std::filesystem::current_path() / "robot_player_wait_data");
    ASSERT_EQ(Paths::EnsureDataDir(), std::nullopt);
    for (const double wait : {0.0, 2.5}) {
        Engine engine;
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        KeyValueStore::Instance().SetInt("CurrentLevel", 1);
        Clock::SetMode(Clock::Mode::Simulated);
        engine.input().SetScreenSize(Vec2(540, 960));
        Content::Register(engine);
        engine.scenes().LoadScene("Main");
        RobotPlayer robot(1, wait);

        double menuUp = -1.0;  // game seconds the menu has been up over the level
        bool started = false;
        for (int frame = 0; frame < 60 * 10 && !started; ++frame) {
            robot.Step(engine);
            engine.StepFrame(1.0f / 60.0f);
            const LevelManager* level = LevelManager::Instance;
            if (level == nullptr || engine.scenes().IsLoadPending()) continue;
            started = level->raceStarted;
            const GameUi* ui = level->gameUi.Get();
            if (!started && ui && ui->mainMenuUi && ui->mainMenuUi->IsShowing())
                menuUp = menuUp < 0.0 ? 0.0 : menuUp + 1.0 / 60.0;
        }
        EXPECT_TRUE(started) << wait;
        EXPECT_GE(menuUp, wait - 1e-6) << "pressed before its wait was over";
        EXPECT_LT(menuUp, wait + 0.2) << "kept waiting after its wait";
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
    }
    Paths::SetDataDir(previousDataDir);
}

}  // namespace
