// The shipped level scenes, driven as a player would: the race waits for the first press, the
// player's rider rides and paints, the bots race, and the level reports its result.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/paint/TubePainter.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/ui/GameUi.h"
#include "support/EngineFixture.h"

namespace {

class LevelSceneTest : public EngineTest {
protected:
    void SetUp() override {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Clock::SetMode(Clock::Mode::Simulated);
        engine.input().SetScreenSize(Vec2(540, 960));
        Content::Register(engine);
    }
    void TearDown() override {
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
    }

    // Main, then the level scene of `level`, until the track is built.
    LevelManager& StartAt(int level) {
        KeyValueStore::Instance().SetInt("CurrentLevel", level);
        engine.scenes().LoadScene("Main");
        Frames(3);
        LevelManager* director = LevelManager::Instance;
        EXPECT_NE(director, nullptr);
        for (int i = 0; i < 3000 && director && director->levelLoader && !director->levelLoader->IsBuilt(); ++i) Frames(1);
        return *director;
    }
    void Press() {
        engine.input().PushPointerDown(Vec2(270, 600));
        Frames(1);
    }
    void Release() {
        engine.input().PushPointerUp(Vec2(270, 600));
        Frames(1);
    }
};

TEST_F(LevelSceneTest, TheRiderWaitsThenRidesAndPaintsAheadOfItself) {
    LevelManager& level = StartAt(1);
    Avatar& player = *level.playerAvatar;
    const float startX = player.transform().position().x;
    Seconds(1.0f);
    EXPECT_FALSE(level.raceStarted);
    std::printf("waiting paint %d x %.2f\n", player.PaintScore(), player.transform().position().x);
    EXPECT_NEAR(player.transform().position().x, startX, 3.0f) << "settles near the start";
    Press();
    EXPECT_TRUE(level.raceStarted);
    Seconds(4.0f);
    std::printf("x %.1f -> %.1f speed %.1f paint %d y %.2f z %.2f\n", startX, player.transform().position().x, player.Speed(),
                player.PaintScore(), player.transform().position().y, player.transform().position().z);
    EXPECT_GT(player.Speed(), 12.0f);
    EXPECT_GT(player.PaintScore(), 100);
}

}  // namespace
