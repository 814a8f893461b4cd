// The shipped main scene: its bindings work as a player would use them.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"
#include "support/EngineFixture.h"

namespace {

// Runs the main scene with saved values held in memory, and counts in downs the presses that get
// through the screens to the canvas.
class MainSceneTest : public EngineTest {
protected:
    void SetUp() override {
        // Goes in before the scene loads, so that nothing the scene reads or writes touches a
        // store outside the test.
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        engine.input().SetScreenSize(Vec2(720, 1280));
        Content::Register(engine);
        engine.scenes().LoadScene("Main");
        Frames(2);
        // Stays null when no manager came up, and the assert then stops the test before its body
        // uses ui.
        ui = GameManager::Instance ? GameManager::Instance->gameUi.Get() : nullptr;
        ASSERT_NE(ui, nullptr);
        ui->OnInputDown.Subscribe(this, [this] { ++downs; });
    }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    // A tap at a point given as fractions of the screen.
    void Tap(Vec2 fraction) {
        // On the 720 by 1280 screen, (0.5, 0.075) becomes the point (360, 96).
        const Vec2 p = fraction * engine.input().ScreenSize();
        engine.input().PushPointerDown(p);
        // Down and up fall in separate frames, so the press is processed before the release; the
        // frames after it let the screens respond before the test looks.
        Frames(1);
        engine.input().PushPointerUp(p);
        Frames(12);
    }

    GameUi* ui = nullptr;
    int downs = 0;
};

TEST_F(MainSceneTest, StartsAtTheMenuWithEveryOtherScreenHidden) {
    EXPECT_TRUE(ui->mainMenuUi->IsShowing());
    EXPECT_EQ(ui->mainMenuUi->levelText->text(), "LEVEL 0");
    for (BaseSccreenUi* s : std::initializer_list<BaseSccreenUi*>{ui->hudUi.Get(), ui->levelCompleteUi.Get(),
                                                                 ui->gameOverUi.Get(), ui->tutorialUi.Get(),
                                                                 ui->skinColorUi.Get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->sceneObject().activeSelf()) << s->sceneObject().name();
    }
    EXPECT_NE(AudioManager::Instance, nullptr);
    // No floating text is in use at the start, so the pool of available ones is as large as the
    // full list.
    EXPECT_EQ(ui->floatingText.size(), ui->availableFloatingTexts.size());
}

TEST_F(MainSceneTest, TheColoursButtonTakesItsPressAndTheCanvasTakesTheRest) {
    Tap(Vec2(0.5f, 0.5f));
    EXPECT_EQ(downs, 1) << "the menu leaves the canvas free";
    Tap(Vec2(0.86f, 0.08f));
    // The count stays at 1 from the first tap: the button took this press, so the canvas did not
    // get it.
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(ui->skinColorUi->IsShowing());
    EXPECT_FALSE(ui->mainMenuUi->IsShowing());
}

TEST_F(MainSceneTest, ResultsAndRestartButtonsReachTheManager) {
    GameManager& manager = *GameManager::Instance;
    manager.OnLevelCompleted(2, 300, 1.5f);
    ASSERT_TRUE(ui->levelCompleteUi->IsShowing());
    Seconds(8.0f);  // the results sequence ends with the continue button
    Tap(Vec2(0.5f, 0.075f));
    EXPECT_EQ(downs, 0) << "the results screen covers the canvas";
    EXPECT_FALSE(ui->levelCompleteUi->IsShowing());
    // The menu opened at level 0, so completing one level and continuing moves the label on by
    // one.
    EXPECT_EQ(ui->mainMenuUi->levelText->text(), "LEVEL 1");

    manager.OnLevelFailed();
    // A failure names the level being played and does not advance it, so the number is still 1.
    EXPECT_EQ(ui->gameOverUi->levelText->text(), "LEVEL 1 FAILED");
    // Restarting goes straight to the HUD, unlike continuing after a win, which returns to the
    // menu.
    Tap(Vec2(0.5f, 0.30f));
    EXPECT_FALSE(ui->gameOverUi->IsShowing());
    EXPECT_TRUE(ui->hudUi->IsShowing());
}

TEST_F(MainSceneTest, LoadingMainAgainKeepsTheFirstManager) {
    GameManager* first = GameManager::Instance;
    engine.scenes().LoadScene("Main");
    Frames(2);
    // The manager outlives the scene load, and the second copy of the scene must not take over
    // Instance, or pointers held to the first would no longer match it.
    EXPECT_EQ(GameManager::Instance, first);
}

}  // namespace
