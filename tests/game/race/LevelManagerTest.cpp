/*
 * Checks a level from its first frame to the results: how many bots race, how colours and places
 * are given out, how the first press starts the race, and what happens as riders finish. BuildMain
 * comes before BuildLevel, because the level is expected to find a main scene; one test leaves it
 * out to see the level ask for it. Tests then move rider bodies, send input through the game UI,
 * deliver crossings by hand and run frames, and read the outcome from the UI, the analytics file
 * and the riders' places.
 */
#include "game/race/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/camera/GameCamera.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/AnalyticsService.h"
#include "game/flow/GameManager.h"
#include "game/flow/PersistentKeys.h"
#include "game/race/Bot.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/FinishLineTrigger.h"
#include "game/race/RaceTestSupport.h"
#include "game/rider/RiderTestSupport.h"
#include "support/UiFixture.h"

namespace fs = std::filesystem;

namespace {

using RaceTest::Pressed;

constexpr int kPool = 19;
constexpr float kFinishX = 100.0f;
// Four distinct colours: one for the player leaves exactly three for the bots of a small level.
const Color kPalette[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)};

// A main scene (UI root with its screens, game manager, skin colours) and a level scene on a
// flat floor: the player's rider, a pool of 19 bots, the chase camera, the finish line with a
// multiplier segment, and the confetti. Riders stand where a test puts them.
class LevelManagerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PhysicsWorld::For(engine);
        // Loading Main runs nothing but this counter, so a test can see that a load happened
        // without a second UI being built.
        engine.scenes().SetBuildList({{"Main", [this] { ++mainLoads; }}});
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in Name/Level0, which would otherwise be
        // read as a directory in the file path.
        std::replace(name.begin(), name.end(), '/', '-');
        analyticsFile = fs::temp_directory_path() / ("tubeslide-race-" + name + ".jsonl");
        fs::remove(analyticsFile);
        AnalyticsService::Initialize(analyticsFile);
    }
    void TearDown() override {
        AnalyticsService::Shutdown();
        fs::remove(analyticsFile);
        // These static pointers outlive the scene, and without the reset the next test could begin
        // with pointers to destroyed objects.
        LevelManager::Instance = nullptr;
        GameManager::Instance = nullptr;
        SkinColorManager::Instance = nullptr;
        UiTest::TearDown();
    }

    void BuildMain(int levelProgress, int selectedColor = 1) {
        // The saved values come first because the managers created below start from them. Four
        // unlocked skins match the palette, so index 3 can be picked as well.
        PersistentKeys::CurrentLevel.Write(levelProgress);
        PersistentKeys::ColorSkinsUnlocked.Write(4);
        PersistentKeys::SelectedSkinColorIndex.Write(selectedColor);
        BuildUi();
        engine.BeginConstruction();
        HudUi& hud = *gameUi->hudUi;
        hud.currentLevelText = &AddLabel("CurrentLevel", hud.transform());
        hud.paintScore = &AddLabel("PaintScore", hud.transform());
        hud.progressFill = &RectTransform::Create("Fill", &hud.transform()).sceneObject().AddComponent<Image>();
        LevelCompleteUi& results = *gameUi->levelCompleteUi;
        // Four lines hold places 1 to 4; a place beyond them has no text to go to.
        for (int i = 0; i < 4; ++i) results.playerTimeTexts.push_back(&AddLabel("Time", results.transform()));
        gameUi->tutorialUi->tutorialText = &AddLabel("TutorialText", gameUi->tutorialUi->transform());
        SkinColorManager& colors = SceneObject::Create("SkinColors").AddComponent<SkinColorManager>();
        colors.Colors.assign(std::begin(kPalette), std::end(kPalette));
        manager = &SceneObject::Create("GameManager").AddComponent<GameManager>();
        manager->gameUi = gameUi;
        engine.EndConstruction();
    }

    // The level scene; `botX` gives the first bots' x (the rest stand at 0), each bot in a lane
    // of its own.
    LevelManager& BuildLevel(float playerX = 0.0f, std::vector<float> botX = {}) {
        engine.BeginConstruction();
        SceneObject& floor = SceneObject::Create("Floor");
        floor.SetLayer(9);
        floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>().SetSize(Vec3(400.0f, 1.0f, 400.0f));

        player = &Rider(Vec3(playerX, 0.3f, -2.0f), true);
        pool.clear();
        for (int i = 0; i < kPool; ++i) {
            const float x = i < static_cast<int>(botX.size()) ? botX[static_cast<std::size_t>(i)] : 0.0f;
            // Bot i stands at z 2i, from 0 to 36, and the player at z -2, so no two riders share a
            // lane even when they have the same x.
            Avatar& rider = Rider(Vec3(x, 0.3f, 2.0f * static_cast<float>(i)), false);
            Bot& bot = rider.sceneObject().AddComponent<Bot>();
            bot.avatar = &rider;
            pool.push_back(&bot);
        }

        SceneObject& camObject = SceneObject::Create("GameCamera");
        camObject.transform().SetPosition(player->transform().position() + Vec3(-7.0f, 4.0f, 0.0f));
        Camera& camera = camObject.AddComponent<Camera>();
        camera_ = &camObject.AddComponent<GameCamera>();
        camera_->cam = &camera;

        SceneObject& area = SceneObject::Create("FinishLine");
        area.transform().SetPosition(Vec3(kFinishX, 0.0f, 0.0f));
        finish = &area.AddComponent<FinishLineTrigger>();
        finish->playerPillow = &RaceTest::BuildPillow(SceneObject::Create("PlayerPillow"));
        finish->clonePillow = RaceTest::PillowTemplate(Vec3(kFinishX, 0.0f, 3.0f));
        // A multiplier segment a little above the floor around x = 50.
        SceneObject& s = SceneObject::Create("Segment");
        s.SetLayer(9);
        s.transform().SetPosition(Vec3(50.0f, -0.49f, 0.0f));
        // The top is at -0.49 + 0.5 = 0.01 against the floor's 0, and the box covers x 45 to 55. A
        // player at x 50 rests over it, one at 80 does not.
        s.AddComponent<BoxCollider>().SetSize(Vec3(10.0f, 1.0f, 60.0f));
        segmentRenderer = &s.AddComponent<MeshRenderer>();
        // This segment is not added to the finish line's own list, so laying out the line leaves
        // it at x 50.
        s.AddComponent<FinishLineSegment>().multiplier = 3.0f;

        confetti = &SceneObject::Create("Confetti").AddComponent<ParticleSystem>();

        level = &SceneObject::Create("LevelManager").AddComponent<LevelManager>();
        level->cam = camera_;
        level->playerAvatar = player;
        // The level trims its own list, while pool keeps the nineteen, so tests can still look at
        // the bots that were left out.
        for (Bot* bot : pool) level->bots.push_back(bot);
        level->finishLine = finish;
        level->confetti = confetti;
        engine.EndConstruction();
        return *level;
    }

    Avatar& Rider(Vec3 position, bool isPlayer) {
        return *Instantiate(isPlayer ? RiderTemplate::Player() : RiderTemplate::Bot(), position).GetComponent<Avatar>();
    }
    static RigidBody& BodyOf(Avatar& a) { return *a.physicsTransform->sceneObject().GetComponent<RigidBody>(); }
    static Collider& ColliderOf(Avatar& a) { return *a.physicsTransform->sceneObject().GetComponent<SphereCollider>(); }
    Avatar& BotRider(int i) { return *pool[static_cast<std::size_t>(i)]->avatar; }
    // The palette entries the racing bots wear, each once (4 for a colour off the palette).
    std::set<long> BotColours() const {
        // A set keeps a shared colour once, so a size equal to the number of racing bots shows
        // that no two match.
        std::set<long> worn;
        for (const Ref<Bot>& bot : level->bots)
            worn.insert(std::find(std::begin(kPalette), std::end(kPalette), bot->avatar->PaintColor()) - std::begin(kPalette));
        return worn;
    }

    std::vector<std::string> ResultLines() const {
        std::vector<std::string> lines;
        for (const Ref<Text>& t : gameUi->levelCompleteUi->playerTimeTexts) lines.push_back(t->text());
        return lines;
    }
    int AnalyticsEvents(ProgressionStatus status, int level) const {
        std::ifstream in(analyticsFile);
        int n = 0;
        // The closing quote is part of the search, so looking for level 1 does not also count
        // level 12.
        const std::string name = "\"level " + std::to_string(level) + "\"";
        const std::string kind = std::string("\"") + AnalyticsService::StatusName(status) + "\"";
        for (std::string line; std::getline(in, line);)
            if (line.find(name) != std::string::npos && line.find(kind) != std::string::npos) ++n;
        return n;
    }

    int mainLoads = 0;
    fs::path analyticsFile;
    GameManager* manager = nullptr;
    Avatar* player = nullptr;
    std::vector<Bot*> pool;
    GameCamera* camera_ = nullptr;
    FinishLineTrigger* finish = nullptr;
    MeshRenderer* segmentRenderer = nullptr;
    ParticleSystem* confetti = nullptr;
    LevelManager* level = nullptr;
};

TEST(LevelManagerRules, BotsPerLevel) {
    // Level 0 has no bots although 0 divides by 6, the other multiples of 6 have nineteen (600 is
    // 6 * 100), and the levels between have three.
    const struct {
        int level;
        int bots;
    } cases[] = {{0, 0}, {1, 3}, {5, 3}, {6, 19}, {7, 3}, {12, 19}, {13, 3}, {18, 19}, {600, 19}, {601, 3}};
    for (const auto& c : cases) EXPECT_EQ(LevelManager::BotCountFor(c.level), c.bots) << c.level;
}

struct PoolCase {
    int level;
    int bots;
};

class LevelManagerPoolTest : public LevelManagerTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(LevelManagerPoolTest, ThePoolIsTrimmedToTheRacingBotsWhoRankInPoolOrderThenThePlayer) {
    const PoolCase c = GetParam();
    BuildMain(c.level);
    BuildLevel();  // every rider at x = 0: equal x keeps the order the list was built in
    Frames(1);
    EXPECT_EQ(LevelManager::Instance, level);
    EXPECT_EQ(level->LevelNumber, c.level);
    ASSERT_EQ(level->bots.size(), static_cast<std::size_t>(c.bots));
    for (int i = 0; i < kPool; ++i) {
        const bool races = i < c.bots;
        EXPECT_EQ(pool[static_cast<std::size_t>(i)]->sceneObject().activeSelf(), races) << "bot " << i;
        if (races) {
            EXPECT_EQ(level->bots[static_cast<std::size_t>(i)].Get(), pool[static_cast<std::size_t>(i)]);
            EXPECT_EQ(BotRider(i).RacePosition(), i + 1) << "bot " << i;
            EXPECT_NE(std::find(std::begin(kPalette), std::end(kPalette), BotRider(i).PaintColor()), std::end(kPalette));
            EXPECT_NE(BotRider(i).PaintColor(), player->PaintColor()) << "bot " << i << " wears the player's colour";
        }
    }
    // Three bots and a palette of four: the three colours the player does not wear.
    if (c.bots == 3) {
        EXPECT_EQ(BotColours().size(), 3u);
    }
    ASSERT_EQ(level->avatars.size(), static_cast<std::size_t>(c.bots) + 1);
    // The player was listed after the bots, so it comes last among equals: on level 3 the bots
    // take 1, 2 and 3 and the player 4, while on level 0 the player is alone in place 1.
    EXPECT_EQ(player->RacePosition(), c.bots + 1);
    EXPECT_EQ(gameUi->hudUi->currentLevelText->text(), std::to_string(c.level));
    EXPECT_EQ(gameUi->hudUi->paintScore->text(), "0");

    Seconds(1.0f);
    const bool tutorial = c.level == 0;
    // Showing() has one character per screen and a dash for a hidden one: the main menu is first,
    // the HUD second and the tutorial fifth.
    EXPECT_EQ(Showing(), tutorial ? "m---t-" : "m-----");
    if (tutorial) {
        EXPECT_EQ(gameUi->tutorialUi->tutorialText->text(), LevelManager::kTutorialText);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelManagerPoolTest,
                         ::testing::Values(PoolCase{0, 0}, PoolCase{3, 3}, PoolCase{6, 19}, PoolCase{12, 19}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelManagerTest, OpeningALevelWithoutTheMainSceneSetsTheLevelAndLoadsMain) {
    // No main scene was built, so there is no game manager. The number is set before the first
    // frame, in which the level stores it and asks for Main.
    BuildLevel().LevelNumber = 7;
    Frames(1);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 7);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Main");
    EXPECT_EQ(LevelManager::Instance, nullptr);
}

TEST_F(LevelManagerTest, AColourPickedBeforeTheRaceRecoloursThePlayerAndTheHud) {
    BuildMain(2, 1);
    BuildLevel();
    Frames(1);
    const HudUi& hud = *gameUi->hudUi;
    EXPECT_EQ(player->PaintColor(), kPalette[1]) << "the selected colour at set-up";
    EXPECT_EQ(hud.paintScore->color, kPalette[1]);
    EXPECT_EQ(hud.progressFill->color, kPalette[1]);

    // The player leaves colour 1 for 3 while three bots wear 0, 2 and 3. The bot in 3 must move to
    // 1, the one colour left, so the bots end with 0, 1 and 2. No frame runs before the checks, so
    // the change has to arrive within the call.
    SkinColorManager::Instance->SelectSkinColorIndex(3);
    EXPECT_EQ(player->PaintColor(), kPalette[3]);
    EXPECT_EQ(BotColours().count(3), 0u) << "the bot that wore it took another colour";
    EXPECT_EQ(BotColours().size(), 3u) << "and the bots still differ";
    EXPECT_EQ(player->SkinMaterial()->color, kPalette[3]);
    EXPECT_EQ(hud.paintScore->color, kPalette[3]);
    EXPECT_EQ(hud.progressFill->color, kPalette[3]);

    // Unloading the level leaves nothing subscribed to the long-lived publishers.
    engine.DestroyNow(level->sceneObject());
    EXPECT_FALSE(gameUi->OnInputDown.HasSubscribers());
    EXPECT_FALSE(gameUi->OnInputUp.HasSubscribers());
    EXPECT_FALSE(SkinColorManager::Instance->OnSkinColorChanged.HasSubscribers());
}

TEST_F(LevelManagerTest, TheFirstPressStartsTheRaceAndPressesThePlayerOnce) {
    BuildMain(3);
    BuildLevel(25.0f);
    Frames(1);
    // A marker text written after the level's set-up; its absence later shows that the start of
    // the race rewrote the lines.
    for (const Ref<Text>& t : gameUi->levelCompleteUi->playerTimeTexts) t->SetText("last race");
    Seconds(0.5f);
    ASSERT_TRUE(AvatarProbe::CanJump(*player));

    // The scene's camera pose relative to the player is the slow-speed pose.
    const float d = glm::length(Vec3(-7.0f, 4.0f, 0.0f));
    // d is the square root of 49 + 16, about 8.06, so the far distance is about 10.56.
    EXPECT_FLOAT_EQ(camera_->minDistance, d);
    EXPECT_FLOAT_EQ(camera_->maxDistance, d + 2.5f);
    EXPECT_FALSE(camera_->followOnFixedUpdate);
    EXPECT_EQ(camera_->lookTarget.Get(), &player->sceneObject());
    EXPECT_EQ(camera_->lookOffset, Vec3(0.0f));
    const Vec3 offset = camera_->transform().position() - player->transform().position();
    EXPECT_NEAR(glm::length(offset - Vec3(-7.0f, 4.0f, 0.0f)), 0.0f, 1e-3f);

    // A release before the first press reaches nobody.
    player->InputDown();
    // The rider was pressed directly, so a release that leaked through the UI would make it jump.
    // The speed has to stay as it is, and the direct release further down proves that a jump was
    // possible.
    const float vy = BodyOf(*player).velocity().y;
    gameUi->_OnInputUp();
    EXPECT_TRUE(Pressed(*player));
    EXPECT_FLOAT_EQ(BodyOf(*player).velocity().y, vy);
    EXPECT_FALSE(level->raceStarted);
    player->InputUp();
    EXPECT_GT(BodyOf(*player).velocity().y, vy + 5.0f) << "the rider could jump";
    Seconds(3.0f);
    ASSERT_TRUE(AvatarProbe::CanJump(*player));
    EXPECT_EQ(AnalyticsEvents(ProgressionStatus::Start, 3), 0);

    gameUi->_OnInputDown();
    EXPECT_TRUE(level->raceStarted);
    EXPECT_TRUE(Pressed(*player));
    // The press went to the race's start; from now on one handler per event routes input.
    EXPECT_EQ(gameUi->OnInputDown.Count(), 1);
    // One handler means the starting one was taken away when the routing one came; with both left,
    // a press would be handled twice.
    EXPECT_EQ(gameUi->OnInputUp.Count(), 1);
    EXPECT_EQ(AnalyticsEvents(ProgressionStatus::Start, 3), 1);
    for (const std::string& line : ResultLines()) EXPECT_NE(line, "last race") << "reset at the start";
    EXPECT_EQ(Showing().substr(0, 1), "-") << "the main menu closes at once";

    Seconds(0.2f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Pressed(BotRider(i))) << "bot " << i << " drives";
    const float before = BodyOf(*player).velocity().y;
    gameUi->_OnInputUp();
    EXPECT_FALSE(Pressed(*player));
    EXPECT_GT(BodyOf(*player).velocity().y, before + 5.0f) << "releasing the starting press jumps";
    gameUi->_OnInputDown();
    EXPECT_TRUE(Pressed(*player));
    EXPECT_EQ(AnalyticsEvents(ProgressionStatus::Start, 3), 1) << "a later press does not start again";

    // The HUD fades in and follows the player; the aim glides ahead and up over a second.
    Seconds(0.3f);
    // About half a second has passed since the press, so the glide to 2 is under way. The bounds
    // are wide because the exact easing is not checked; x and y must stay equal.
    const Vec3 midway = camera_->lookOffset;
    EXPECT_GT(midway.x, 0.2f);
    EXPECT_LT(midway.x, 1.95f);
    EXPECT_FLOAT_EQ(midway.x, midway.y);
    Seconds(1.0f);
    EXPECT_NEAR(camera_->lookOffset.x, 2.0f, 1e-4f);
    EXPECT_NEAR(camera_->lookOffset.y, 2.0f, 1e-4f);
    EXPECT_EQ(camera_->lookOffset.z, 0.0f);
    EXPECT_EQ(Showing(), "-h----");
    EXPECT_FLOAT_EQ(gameUi->hudUi->progressFill->fillAmount(), player->transform().position().x / kFinishX);
}

TEST_F(LevelManagerTest, TheHudFollowsTheScoreEveryFrameAndKeepsTheProgressOnceThePlayerHasCrossed) {
    BuildMain(2);
    BuildLevel();
    Frames(1);
    gameUi->_OnInputDown();
    const HudUi& hud = *gameUi->hudUi;
    // Before and after the player crosses the line: where the player is put, the score it has,
    // and the progress the bar then shows.
    const struct {
        bool crossed;
        float x;
        int score;
        float progress;
    } frames[] = {
        {false, 20.0f, 3, 0.2f},  {false, 40.0f, 250, 0.4f}, {false, 41.0f, 251, 0.41f},
        {true, 45.0f, 1234, 0.41f}, {true, 90.0f, 1300, 0.41f}, {true, 99.0f, 7, 0.41f},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "x " << f.x << ", score " << f.score);
        // Three rows are marked crossed but the crossing is reported once, at the first of them.
        // It comes before the move to x 45, so the bar keeps 41 / 100 = 0.41 while the score goes
        // on changing, even down to 7.
        if (f.crossed && !player->FinishedRace()) player->OnFinishLineCrossed();
        BodyOf(*player).SetPosition(Vec3(f.x, 0.3f, -2.0f));
        BodyOf(*player).SetVelocity(Vec3(0.0f));
        // Two frames, a new score in each: the rider's visual root reaches x in the first.
        for (const int score : {f.score - 1, f.score}) {
            AvatarProbe::SetPaintScore(*player, score);
            Frames(1);
            EXPECT_EQ(hud.paintScore->text(), NumberFormat::Current().N0(score));
        }
        EXPECT_NEAR(hud.progressFill->fillAmount(), f.progress, 2e-3f);
    }
}

TEST_F(LevelManagerTest, FinishedRidersKeepTheirPlaceAndKnockedOutRidersRankLastByX) {
    BuildMain(1);
    BuildLevel(5.0f, {30.0f, 20.0f, 10.0f});
    Frames(1);
    const auto places = [&] {
        return std::vector<int>{BotRider(0).RacePosition(), BotRider(1).RacePosition(), BotRider(2).RacePosition(),
                                player->RacePosition()};
    };
    EXPECT_EQ(places(), (std::vector<int>{1, 2, 3, 4}));
    gameUi->_OnInputDown();

    BotRider(1).OnFinishLineCrossed();
    BodyOf(BotRider(2)).SetPosition(Vec3(40.0f, 0.3f, 4.0f));
    BodyOf(*player).SetPosition(Vec3(35.0f, 0.3f, -2.0f));
    Frames(3);
    // By x the order is now bot 2 at 40, the player at 35 and bot 0 at 30, which gives 1, 2 and 3.
    // Bot 1 is not ranked again, so place 2 appears twice.
    EXPECT_EQ(places(), (std::vector<int>{3, 2, 1, 2})) << "bot 1 keeps the 2nd place it crossed in";

    BotRider(2).KnockOut(Vec3(0.0f));
    Frames(3);
    // The player at 35 and bot 0 at 30 move up to 1 and 2. Bot 2 drops to 4 although its x of 40
    // is the largest, and bot 1 still fills the third slot while keeping its 2.
    EXPECT_EQ(places(), (std::vector<int>{2, 2, 4, 1})) << "the leader knocked out ranks last";

    BotRider(0).KnockOut(Vec3(0.0f));
    Frames(3);
    // Bot 2 at 40 comes before bot 0 at 30, so they take 3 and 4 behind the player and bot 1.
    EXPECT_EQ(places(), (std::vector<int>{4, 2, 3, 1})) << "knocked out riders by x among themselves";
}

struct EndCase {
    int place;
    bool overSegment;
    float multiplier;
    bool confetti;
};

class LevelManagerEndTest : public LevelManagerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelManagerEndTest, TheEndOfThePlayersSlideReportsPlaceAndTheMultiplierUnderIt) {
    const EndCase c = GetParam();
    const float x = c.overSegment ? 50.0f : 80.0f;
    std::vector<float> botX;
    // Puts place - 1 bots ahead and the rest behind. For place 3 at x 50 the bots stand at 60, 70
    // and 20, so two are in front.
    for (int i = 0; i < 3; ++i) botX.push_back(i + 1 < c.place ? x + 10.0f * (i + 1) : x - 10.0f * (i + 1));
    BuildMain(1);
    BuildLevel(x, botX);
    Seconds(0.5f);
    ASSERT_EQ(player->RacePosition(), c.place);
    const Color segmentColor = segmentRenderer->material().color;

    // The line stands at x 100 and has no collider here, so the crossing is delivered by hand at
    // the player's resting place.
    finish->OnTriggerEnter(ColliderOf(*player));
    EXPECT_EQ(finish->pillows.size(), 1u);
    const std::vector<std::string> lines = ResultLines();
    EXPECT_NE(lines[static_cast<std::size_t>(c.place) - 1].find("<u>"), std::string::npos) << "the player's line";
    EXPECT_EQ(gameUi->levelCompleteUi->playerTimeTexts[static_cast<std::size_t>(c.place) - 1]->color,
              player->PaintColor());

    Frames(2);  // at rest: the slide ends
    ASSERT_TRUE(player->FinishedRaceSlide());
    EXPECT_EQ(manager->LevelProgress, 2);
    const LevelCompleteUi& results = *gameUi->levelCompleteUi;
    EXPECT_EQ(results.endingPosition, c.place);
    EXPECT_FLOAT_EQ(results.paintPointsMultiplier, c.multiplier);
    EXPECT_EQ(AnalyticsEvents(ProgressionStatus::Complete, 1), 1);
    EXPECT_FALSE(finish->playerPillow->allowDistanceMeasure) << "the readouts freeze";
    EXPECT_FALSE(camera_->avatar);
    EXPECT_FALSE(camera_->lookTarget);
    EXPECT_EQ(confetti->isPlaying(), c.confetti);
    if (c.confetti) {
        EXPECT_NEAR(confetti->transform().position().x, x, 0.05f) << "at the player's rest";
    }

    Seconds(0.6f);
    const Color glow = segmentRenderer->material().color;
    if (c.overSegment) EXPECT_EQ(glow, Color(0, 0, 0, 1)) << "grey to black";
    else EXPECT_EQ(glow, segmentColor) << "nothing glows";
}

// Places 1 and 3 lie over the segment and 2 and 4 beyond it, so confetti for places 1 and 2 alone
// shows that it depends on the place and not on the multiplier.
INSTANTIATE_TEST_SUITE_P(Places, LevelManagerEndTest,
                         ::testing::Values(EndCase{1, true, 3.0f, true}, EndCase{2, false, 1.0f, true},
                                           EndCase{3, true, 3.0f, false}, EndCase{4, false, 1.0f, false}),
                         [](const auto& info) {
                             return "Place" + std::to_string(info.param.place) +
                                    (info.param.overSegment ? "OverSegment" : "Beyond");
                         });

TEST_F(LevelManagerTest, ABotCrossingAfterTheResultIsStillTimedAndStopped) {
    BuildMain(1);
    BuildLevel(80.0f, {40.0f, 30.0f, 20.0f});
    Seconds(0.5f);
    gameUi->_OnInputDown();
    finish->OnTriggerEnter(ColliderOf(*player));
    // From the crossing on, the screen no longer reaches the rider: it stays pressed.
    gameUi->_OnInputUp();
    EXPECT_TRUE(Pressed(*player));
    EXPECT_FALSE(gameUi->OnInputDown.HasSubscribers());
    EXPECT_FALSE(gameUi->OnInputUp.HasSubscribers());
    Frames(2);
    ASSERT_TRUE(player->FinishedRaceSlide());
    ASSERT_EQ(manager->LevelProgress, 2);

    Seconds(0.5f);
    Avatar& bot = BotRider(0);
    ASSERT_EQ(bot.RacePosition(), 2);
    const std::vector<std::string> before = ResultLines();
    finish->OnTriggerEnter(ColliderOf(bot));
    const std::vector<std::string> after = ResultLines();
    EXPECT_EQ(after[0], before[0]);
    // Place 2 is written on the second line; the player's line above must not change.
    EXPECT_NE(after[1], before[1]);
    EXPECT_NE(after[1].find(LevelCompleteUi::FormatRaceTime(bot.GetTotalRaceDuration())), std::string::npos);
    EXPECT_EQ(after[1].find("<u>"), std::string::npos);
    EXPECT_EQ(gameUi->levelCompleteUi->playerTimeTexts[1]->color, bot.PaintColor());
    // The race clock runs from the press, so the half second before it does not count: 0.5 s plus
    // 2 frames is about 0.533 s, and 0.02 allows for about one frame either way.
    EXPECT_NEAR(bot.GetTotalRaceDuration(), 0.5 + 2.0 / 60.0, 0.02) << "from the start of the race";
    ASSERT_EQ(finish->pillows.size(), 2u);
    EXPECT_TRUE(finish->pillows[1]->allowDistanceMeasure) << "only earlier pillows were frozen";
    // A driver that still ran might press only now and then, so two seconds of frames are looked
    // at one by one.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        EXPECT_FALSE(Pressed(bot)) << "its driver stopped, frame " << i;
    }
}

TEST_F(LevelManagerTest, PlacesBeyondTheResultsLinesAreNotWritten) {
    BuildMain(6);
    std::vector<float> botX;
    // Bot i stands at -3i behind the player at 10, which puts it in place i + 2: bot 18 at -54 is
    // 20th and bot 1 at -3 is third.
    for (int i = 0; i < kPool; ++i) botX.push_back(-3.0f * static_cast<float>(i));
    BuildLevel(10.0f, botX);
    Frames(1);
    gameUi->_OnInputDown();
    Frames(3);  // a time to show
    Avatar& last = BotRider(kPool - 1);
    ASSERT_EQ(last.RacePosition(), 20);
    const std::vector<std::string> reset = ResultLines();
    // Place 20 has no line among the four, so the crossing must leave the texts alone and not
    // index past them.
    last.OnFinishLineCrossed();
    EXPECT_EQ(ResultLines(), reset);
    Avatar& third = BotRider(1);
    ASSERT_EQ(third.RacePosition(), 3);
    third.OnFinishLineCrossed();
    const std::vector<std::string> lines = ResultLines();
    EXPECT_NE(lines[2], reset[2]);
    EXPECT_EQ(lines[3], reset[3]);
}

}  // namespace
