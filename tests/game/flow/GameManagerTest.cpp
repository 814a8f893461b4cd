/*
 * Covers the game manager in two groups: static rules that turn a number into a scene, a
 * description path or an ordinal, and a running manager with its UI, stored progress and scene
 * loads. For the second group the fixture installs a build list whose scenes just count their
 * loads, and Start builds the UI and then the manager. Creation reads the stored level and asks
 * for a scene, but the load happens in the next frame, so tests write to the store before Start
 * and step a frame before looking at loads. Screen states are compared as strings with one place
 * per screen. The manager's Instance is static and has to be cleared between managers.
 */
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/camera/GameCamera.h"
#include "game/flow/PersistentKeys.h"
#include "game/race/LevelManager.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

namespace {

// The last two digits decide first: 111 ends in 11 and takes "th", while 101 ends in 01 and takes
// "st". Negative numbers take "th" throughout; in C++ -22 % 10 is -2, which equals none of 1, 2
// and 3.
TEST(GameManagerRules, PositionStringsFollowEnglishOrdinals) {
    const struct {
        int position;
        const char* text;
    } cases[] = {
        {1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"}, {12, "12th"}, {13, "13th"},
        {21, "21st"}, {22, "22nd"},   {23, "23rd"},   {111, "111th"}, {112, "112th"}, {113, "113th"},
        {101, "101st"}, {0, "0th"},   {-1, "-1th"},   {-22, "-22th"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameManager::GetPositionString(c.position), c.text) << c.position;
}

// The scene is level / 13, modulo 3, plus 1. Level 39 gives 3, then 0, so scene 1 again; level
// 1000 gives 76, then 1, so scene 2.
TEST(GameManagerRules, ScenesCycleInBlocksOfThirteenLevels) {
    const struct {
        int level;
        int scene;
    } cases[] = {{0, 1}, {12, 1}, {13, 2}, {25, 2}, {26, 3}, {38, 3}, {39, 1}, {52, 2}, {1000, 2}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::SceneNumberFor(c.level), c.scene) << c.level;
}

// Level 0 has the tutorial to itself and stays outside the cycle. Above it the number is (level -
// 1) % 20 + 1: 40 gives 20, 21 gives 1 and 59 gives 19.
TEST(GameManagerRules, DescriptionsCycleEveryTwentyLevels) {
    const struct {
        int level;
        const char* path;
    } cases[] = {{0, "LevelData/Level_Tutorial"}, {1, "LevelData/Level_1"}, {20, "LevelData/Level_20"},
                 {21, "LevelData/Level_1"},       {40, "LevelData/Level_20"}, {59, "LevelData/Level_19"}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::LevelDataPathFor(c.level), c.path) << c.level;
}

class GameManagerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Haptics::Instance().Reset();
        // Scene 3 is left out on purpose, so that a test can ask for a scene the build does not
        // have.
        engine.scenes().SetBuildList({{"Main", [] {}},
                                      {"Level_1", [this] { ++levelLoads[1]; }},
                                      {"Level_2", [this] { ++levelLoads[2]; }}});
    }
    void TearDown() override {
        GameManager::Instance = nullptr;
        UiTest::TearDown();
    }

    // The UI has to exist first, since the manager is given it before EndConstruction and shows
    // the menu as it is created.
    GameManager& Start() {
        BuildUi();
        engine.BeginConstruction();
        manager = &SceneObject::Create("GameManager").AddComponent<GameManager>();
        manager->gameUi = gameUi;
        engine.EndConstruction();
        return *manager;
    }

    // Indexed by scene number; place 0 is unused.
    int levelLoads[3] = {};
    GameManager* manager = nullptr;
};

TEST_F(GameManagerTest, AFreshInstallStartsAtTheTutorialInSceneOne) {
    LogCapture log;
    GameManager& m = Start();
    EXPECT_EQ(log.infos, std::vector<std::string>{"Loading Level: 1"});
    EXPECT_EQ(GameManager::Instance, &m);
    EXPECT_EQ(m.LevelProgress, 0);
    // The highest level starts at 1 although the current one is 0, which decides when it is first
    // written to the store.
    EXPECT_EQ(m.HighestLevelProgress, 1);
    EXPECT_EQ(m.LevelsUntilBonusLevel, GameManager::BONUS_LEVEL_STEP);
    // The places stand for the screens in the order m, h, l, g, t, s, and a dash marks a hidden
    // one; here the menu alone is showing.
    EXPECT_EQ(Showing(), "m-----");
    EXPECT_EQ(gameUi->mainMenuUi->levelText->text(), "LEVEL 0");
    EXPECT_FALSE(Haptics::Instance().Enabled());
    EXPECT_EQ(Application::Instance().TargetFrameRate(), 60);
    Frames(1);
    EXPECT_EQ(levelLoads[1], 1);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Level_1");
    EXPECT_TRUE(gameUi->sceneObject().activeInHierarchy()) << "the UI root survives the load";
    EXPECT_EQ(GameManager::Instance, &m);
}

TEST_F(GameManagerTest, StoredProgressPicksTheScene) {
    // 14 / 13 is 1, so level 14 belongs to scene 2.
    PersistentKeys::CurrentLevel.Write(14);
    Start();
    Frames(1);
    EXPECT_EQ(levelLoads[2], 1);
    EXPECT_EQ(gameUi->mainMenuUi->levelText->text(), "LEVEL 14");
}

TEST_F(GameManagerTest, ASceneMissingFromTheBuildLeavesTheCurrentOne) {
    PersistentKeys::CurrentLevel.Write(26);  // scene 3 is not in this build
    Start();
    // Start has already asked for scene 3 by itself; neither that request nor this one may count
    // as a load.
    EXPECT_FALSE(manager->LoadLevel(3));
    Frames(1);
    EXPECT_EQ(engine.scenes().LoadCount(), 0);
}

TEST_F(GameManagerTest, CompletingTheTutorialWritesOnlyTheCurrentLevel) {
    GameManager& m = Start();
    EXPECT_EQ(m.IncrementLevelProgress(), 1);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 1);
    // Reaching level 1 does not beat the starting highest of 1, so nothing is written; level 2 is
    // the first that does.
    EXPECT_FALSE(KeyValueStore::Instance().HasKey("HighestLevelProgress"));
    EXPECT_EQ(m.IncrementLevelProgress(), 2);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("HighestLevelProgress"), 2);
    // Two completions have taken two off the countdown to the bonus level.
    EXPECT_EQ(m.LevelsUntilBonusLevel, GameManager::BONUS_LEVEL_STEP - 2);
}

TEST_F(GameManagerTest, TheBonusLevelDoesNotAdvanceProgress) {
    GameManager& m = Start();
    m.LevelProgress = 5;
    // At zero the level just finished is the bonus level: completing it restarts the countdown and
    // leaves the progress at 5, which is still written to the store.
    m.LevelsUntilBonusLevel = 0;
    EXPECT_EQ(m.IncrementLevelProgress(), 5);
    EXPECT_EQ(m.LevelsUntilBonusLevel, GameManager::BONUS_LEVEL_STEP);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 5);
}

TEST_F(GameManagerTest, TheLastLevelNumberIsPlayedAgainInsteadOfWrapping) {
    PersistentKeys::CurrentLevel.Write(std::numeric_limits<int>::max() - 1);
    GameManager& m = Start();
    EXPECT_EQ(m.IncrementLevelProgress(), std::numeric_limits<int>::max());
    // Adding one to the largest int would overflow, which is undefined in C++, so the number has
    // to stay where it is.
    EXPECT_EQ(m.IncrementLevelProgress(), std::numeric_limits<int>::max());
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), std::numeric_limits<int>::max());
    EXPECT_EQ(KeyValueStore::Instance().GetInt("HighestLevelProgress"), std::numeric_limits<int>::max());
    const int scene = GameManager::SceneNumberFor(m.LevelProgress);
    EXPECT_TRUE(scene >= 1 && scene <= 3) << scene;
}

TEST_F(GameManagerTest, AStoredLevelBelowZeroPlaysTheTutorialWithOneLine) {
    // The smallest int is tried as well because it has no positive counterpart: code that negated
    // it would overflow.
    for (const int stored : {-1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(stored);
        PersistentKeys::CurrentLevel.Write(stored);
        LogCapture log;
        GameManager& m = Start();
        EXPECT_EQ(m.LevelProgress, 0);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::to_string(stored)), std::string::npos) << log.errors[0];
        EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), stored) << "left for a later look";
        // Without this the manager of the next round would find an Instance in place and remove
        // itself as a second one.
        engine.DestroyNow(m.sceneObject());
        GameManager::Instance = nullptr;
    }
}

TEST(GameManagerRules, BrokenDescriptionsAreReplacedByTheNearestOne) {
    const struct {
        int level;
        std::vector<int> firstTried;
    } cases[] = {{5, {4, 6, 3, 7}}, {1, {2, 3, 4}}, {20, {19, 18, 17}}, {0, {1, 2, 3}}, {40, {19, 18}}};
    for (const auto& c : cases) {
        const std::vector<int> order = GameManager::LevelDataFallbacksFor(c.level);
        // The prefix is cut out by iterators below, so the list must be at least that long.
        ASSERT_GE(order.size(), c.firstTried.size()) << c.level;
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(c.firstTried.size())), c.firstTried)
            << c.level;
        EXPECT_EQ(order.size(), c.level == 0 ? 20u : 19u) << "every other description, once";
    }
}

TEST_F(GameManagerTest, SetLevelProgressWorksWithAndWithoutAnInstance) {
    // Without a manager the level goes to the store alone, where the next one picks it up; with a
    // manager both are updated.
    GameManager::SetLevelProgress(7);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 7);
    GameManager& m = Start();
    EXPECT_EQ(m.LevelProgress, 7);
    GameManager::SetLevelProgress(9);
    EXPECT_EQ(m.LevelProgress, 9);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 9);
}

TEST_F(GameManagerTest, ASecondManagerRemovesItself) {
    GameManager& first = Start();
    Frames(1);
    engine.BeginConstruction();
    SceneObject& second = SceneObject::Create("GameManager2");
    second.AddComponent<GameManager>().gameUi = gameUi;
    engine.EndConstruction();
    // A Ref turns false once its object is destroyed, so it can still be asked after the frame in
    // which the plain reference goes stale.
    const Ref<SceneObject> secondRef = &second;
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GameManager::Instance, &first);
    EXPECT_EQ(levelLoads[1], 1) << "the second manager loaded nothing";
}

TEST_F(GameManagerTest, KeyNCompletesTheLevelFromTheMenu) {
    GameManager& m = Start();
    Frames(1);
    engine.input().PushKey(Key::N);
    Frames(1);
    EXPECT_EQ(m.LevelProgress, 1);
    // The menu stays up behind the level-complete screen, because the key skips the start button
    // that would have hidden it.
    EXPECT_EQ(Showing(), "m-l---");
    EXPECT_EQ(gameUi->levelCompleteUi->endingPosition, 1);
    EXPECT_EQ(gameUi->levelCompleteUi->paintPoints, 2000.0f);
    EXPECT_EQ(gameUi->levelCompleteUi->paintPointsMultiplier, 2.0f);
    // A second frame without a new press: a key counts in the frame it goes down.
    Frames(1);
    EXPECT_EQ(m.LevelProgress, 1) << "one press, one completion";
}

TEST_F(GameManagerTest, ScreenFlowRows) {
    // Each row puts the screens into a state, calls one handler and compares the screens, the
    // progress and the number of loads. Continue and restart load a scene; none of the four
    // changes the progress, which moves on when a level is completed.
    const struct {
        const char* name;
        void (GameManager::*handler)();
        const char* before;
        const char* after;
        int progressAfter;
        int loadsAfter;
    } rows[] = {
        {"start button", &GameManager::OnStartButtonPressed, "m----s", "-h----", 3, 0},
        {"continue", &GameManager::OnContinueButtonPressed, "--lg--", "m-----", 3, 1},
        {"level failed", &GameManager::OnLevelFailed, "-h----", "---g--", 3, 0},
        {"restart", &GameManager::OnRestartPressed, "---g--", "-h----", 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PersistentKeys::CurrentLevel.Write(3);
        GameManager& m = Start();
        // Lets the load that Start asked for happen now, so it is not counted against the row.
        Frames(1);
        const int loadsBefore = engine.scenes().LoadCount();
        // Must list the letters in the order in which Screens returns the screens; a screen is
        // shown where the row has its letter and hidden where it has a dash.
        const char* letters = "mhlgts";
        const std::vector<BaseSccreenUi*> screens = Screens();
        for (std::size_t i = 0; i < screens.size(); ++i) screens[i]->Show(row.before[i] == letters[i]);
        ASSERT_EQ(Showing(), row.before);
        (m.*row.handler)();
        EXPECT_EQ(Showing(), row.after);
        EXPECT_EQ(m.LevelProgress, row.progressAfter);
        Frames(1);
        EXPECT_EQ(engine.scenes().LoadCount() - loadsBefore, row.loadsAfter);
        if (row.handler == &GameManager::OnLevelFailed) {
            EXPECT_EQ(gameUi->gameOverUi->levelText->text(), "LEVEL 3 FAILED");
        }
        // Start builds a new UI and a new manager for the next row, so both old ones have to go.
        engine.DestroyNow(m.sceneObject());
        engine.DestroyNow(gameUi->sceneObject());
        GameManager::Instance = nullptr;
    }
}

TEST_F(GameManagerTest, ALoadedLevelLendsItsCameraAndOnlyPlayedLevelsCheckForTheBonusBanner) {
    constexpr int kStep = GameManager::BONUS_LEVEL_STEP;
    // The banner needs a progress other than 0 and a level number that BONUS_LEVEL_STEP divides.
    // With progress 3, level number 0 shows it, as 0 leaves no remainder, while level number 3
    // does not.
    const struct {
        int levelProgress;
        int levelNumber;
        bool banner;
    } cases[] = {
        {0, 0, false},         // the tutorial never asks, though 0 divides by any step
        {0, kStep, false},     // the progress decides whether to ask
        {3, 3, false},         {3, 0, true},  // the level's own number is the one divided
        {kStep, kStep, true},  {1, kStep, true},
    };
    GameManager& m = Start();
    Frames(1);
    Text& top = *gameUi->doubleText1->GetComponent<Text>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.levelProgress << ", level " << c.levelNumber);
        // Text, visibility and camera are wiped before each case, or the results of the one before
        // could make this one pass.
        top.SetText("");
        gameUi->doubleText1->sceneObject().SetActive(false);
        gameUi->SetCam(nullptr);
        engine.BeginConstruction();
        SceneObject& camObject = SceneObject::Create("GameCamera");
        Camera& camera = camObject.AddComponent<Camera>();
        GameCamera& chase = camObject.AddComponent<GameCamera>();
        chase.cam = &camera;
        LevelManager& level = SceneObject::Create("LevelManager").AddComponent<LevelManager>();
        // The UI gets its camera through this chain: from the level to its GameCamera, and from
        // there to the Camera set above.
        level.cam = &chase;
        level.LevelNumber = c.levelNumber;
        engine.EndConstruction();

        m.LevelProgress = c.levelProgress;
        m.OnLevelLoaded(level);
        EXPECT_EQ(gameUi->cam(), &camera) << "floating texts are placed with the level's camera";
        EXPECT_EQ(top.text() == "BONUS", c.banner);
        EXPECT_EQ(gameUi->doubleText1->sceneObject().activeSelf(), c.banner);
        engine.DestroyNow(level.sceneObject());
        engine.DestroyNow(camObject);
    }
}

TEST_F(GameManagerTest, ContinueShowsTheNextLevelInTheMenu) {
    GameManager& m = Start();
    m.OnLevelCompleted(4, 120, 1.5f);
    EXPECT_EQ(gameUi->levelCompleteUi->endingPosition, 4);
    EXPECT_EQ(m.LevelProgress, 1) << "fourth place advances too";
    // The progress already moved from 0 to 1 on completion; continuing just shows it and must not
    // add another level.
    m.OnContinueButtonPressed();
    EXPECT_EQ(gameUi->mainMenuUi->levelText->text(), "LEVEL 1");
}

}  // namespace
