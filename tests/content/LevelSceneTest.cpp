// The shipped level scenes, driven as a player would: the race waits for the first press, the
// player's rider rides and paints, the bots race, and the level reports its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/track/TrackItem.h"
#include "content/track/TrackPieceData.h"
#include "content/track/TrackPieces.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/LevelData.h"
#include "game/level/SegmentSplit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "engine/physics/RigidBody.h"
#include "game/level/Fog.h"
#include "game/level/LevelLoader.h"
#include "game/paint/TubePainter.h"
#include "game/race/FinishLineTrigger.h"
#include "game/race/Bot.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/RiderRespawn.h"
#include "game/ui/GameUi.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/TutorialTrigger.h"
#include "game/ui/TutorialUi.h"
#include "game/util/EventDispatcher.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/track/SolidGradientShaderOffsetter.h"
#include "game/track/TextureOffsetter.h"
#include "game/track/TextureRawImageOffsetter.h"
#include "game/track/Wind.h"
#include "engine/ui/RawImage.h"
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
    // A tap on a laid-out button of the UI, found by name.
    void TapButton(const std::string& name) {
        SceneObject* button = nullptr;
        for (SceneObject* o : engine.objects())
            if (o != nullptr && o->name() == name && o->activeInHierarchy()) button = o;
        ASSERT_NE(button, nullptr) << name;
        const Vec2 at = Canvas::Of(*button)->CanvasToScreen(button->GetComponent<RectTransform>()->WorldRect().center());
        engine.input().PushPointerDown(at);
        Frames(1);
        engine.input().PushPointerUp(at);
        Frames(1);
    }
    // Holds on, hopping when stuck against something, until `done` or a minute has gone by.
    template <class Done>
    void RideUntil(const Avatar& player, Done done) {
        Press();
        int slowFrames = 0;
        for (int f = 0; f < 60 * 60 && !done(); ++f) {
            slowFrames = Time::timeScale() != 0.0f && player.Speed() < 0.5f ? slowFrames + 1 : 0;
            if (slowFrames > 15) {
                Release();
                Press();
                slowFrames = 0;
            }
            Frames(1);
        }
        if (Input::GetMouseButton()) Release();
    }
    static TutorialHand* HandOf(const LevelManager& level) {
        return level.cam->sceneObject().GetComponentInChildren<TutorialHand>(true);
    }

    void ExpectEveryRiderToRestOnTheGrid(int levelNumber) {
        LevelManager& level = StartAt(levelNumber);
        Seconds(1.0f);  // settled and landed
        std::vector<Vec3> settled;
        for (const Avatar* rider : level.avatars) settled.push_back(rider->physicsTransform->position());
        const int painted = level.playerAvatar->PaintScore();
        EXPECT_LE(painted, 5) << "only where it landed";

        Seconds(300.0f);
        EXPECT_FALSE(level.raceStarted);
        for (std::size_t i = 0; i < settled.size(); ++i) {
            const Vec3 now = level.avatars[i]->physicsTransform->position();
            EXPECT_LT(glm::length(now - settled[i]), 0.03f) << "rider " << i << " moved from x " << settled[i].x;
            EXPECT_TRUE(level.avatars[i]->TouchingFloor()) << "rider " << i;
        }
        EXPECT_EQ(level.playerAvatar->PaintScore(), painted);
    }
};

// The lessons of the shipped tutorial in the order its pieces come.
std::vector<std::string> LessonsOfTheTutorialTrack() {
    std::vector<std::string> lessons;
    const auto level = Resources::Load<LevelData>("LevelData/Level_Tutorial");
    if (!level) return lessons;
    for (const SegmentData& entry : level->Segments) {
        const TrackPieceData* piece = TrackPieces::Find(entry.segment->name);
        if (piece == nullptr) continue;
        std::vector<TrackItemData> items = piece->items;
        std::stable_sort(items.begin(), items.end(), [](const TrackItemData& a, const TrackItemData& b) { return a.at < b.at; });
        for (const TrackItemData& item : items)
            if (item.kind == TrackItemKind::Tutorial) lessons.push_back(item.text);
    }
    return lessons;
}

TEST_F(LevelSceneTest, TheTutorialStopsTheRiderAtEachLessonUntilOk) {
    LevelManager& level = StartAt(0);
    Avatar& player = *level.playerAvatar;
    TutorialUi& screen = *level.gameUi->tutorialUi;
    const std::vector<std::string> lessons = LessonsOfTheTutorialTrack();
    ASSERT_EQ(lessons.size(), 3u);

    // The lesson volumes in the player's lane, along the race.
    std::vector<float> lessonX;
    for (SceneObject* o : engine.objects())
        if (o != nullptr && o->GetComponent<TutorialTrigger>() && std::abs(o->transform().position().z - 2.0f * player.DepthIdex) < 0.5f)
            lessonX.push_back(o->transform().position().x);
    std::sort(lessonX.begin(), lessonX.end());
    ASSERT_EQ(lessonX.size(), lessons.size());

    TapButton("OkButton");  // the how-to message of the set-up
    Frames(20);
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        SCOPED_TRACE(lessons[i]);
        RideUntil(player, [] { return Time::timeScale() == 0.0f; });
        ASSERT_EQ(Time::timeScale(), 0.0f) << "frozen at the lesson";
        EXPECT_TRUE(screen.IsShowing());
        EXPECT_EQ(screen.tutorialText->text(), lessons[i]);
        const float x = player.transform().position().x;
        EXPECT_NEAR(x, lessonX[i], 2.0f) << "in the lesson's volume";
        Seconds(1.0f);
        EXPECT_EQ(player.transform().position().x, x) << "nothing moves while the lesson is up";
        TapButton("OkButton");
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Frames(20);
        EXPECT_FALSE(screen.IsShowing());
        EXPECT_GT(player.transform().position().x, x) << "the ride goes on";
    }
    RideUntil(player, [&] { return player.FinishedRace() || Time::timeScale() == 0.0f; });
    EXPECT_TRUE(player.FinishedRace());
    EXPECT_EQ(Time::timeScale(), 1.0f) << "no lesson past the last one";
}

TEST_F(LevelSceneTest, APressOnTheTrackReachesTheObjectUnderItAndAButtonKeepsItsOwn) {
    LevelManager& level = StartAt(1);
    const Camera& camera = *level.cam->cam;
    std::vector<std::string> tapped;
    // A box five units into the view under a screen point, that says when it is tapped.
    auto boxUnder = [&](const char* name, Vec2 screen) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(camera.ScreenToWorldPoint(Vec3(screen, 5.0f)));
        o.AddComponent<BoxCollider>().SetSize(Vec3(0.5f));
        o.AddComponent<EventDispatcher>().onMouseDown.Subscribe(&tapped, [&tapped](SceneObject& t) { tapped.push_back(t.name()); });
    };
    SceneObject* colors = nullptr;
    for (SceneObject* o : engine.objects())
        if (o != nullptr && o->name() == "ColorsButton" && o->activeInHierarchy()) colors = o;
    ASSERT_NE(colors, nullptr);
    const Vec2 onColors = Canvas::Of(*colors)->CanvasToScreen(colors->GetComponent<RectTransform>()->WorldRect().center());
    boxUnder("UnderTheButton", onColors);
    const Vec2 onTrack = Vec2(0.5f, 0.6f) * engine.input().ScreenSize();
    boxUnder("OnTheTrack", onTrack);
    Frames(1);

    // Slid off the button before letting go, so the colour screen stays shut.
    for (const Vec2 at : {onColors, onTrack}) {
        engine.input().PushPointerDown(at);
        Frames(1);
        engine.input().PushPointerUp(onTrack);
        Frames(1);
    }
    EXPECT_EQ(tapped, std::vector<std::string>{"OnTheTrack"});
    EXPECT_TRUE(level.raceStarted) << "the same press started the race";
}

// A rider thrown high over the end of the single lane still goes back to its own lane, and the
// split lifts nobody: it only keeps a rider that sank below the join up at the join.
TEST_F(LevelSceneTest, ARiderHighOverTheEndOfTheSingleLaneGoesBackToItsLane) {
    LevelManager& level = StartAt(5);  // four lanes, two funnels, four lanes again
    const SegmentSplit* exit = nullptr;
    for (SceneObject* o : engine.objects())
        if (const SegmentSplit* split = o != nullptr ? o->GetComponent<SegmentSplit>() : nullptr)
            if (split->triggerType == SegmentSplit::TriggerType::EXIT) exit = split;
    ASSERT_NE(exit, nullptr);
    Avatar& rider = *level.playerAvatar;
    const Vec3 join = exit->transform().position();
    const Vec3 high = join + Vec3(-2.0f, 40.0f, 0.0f);
    rider.physicsTransform->SetPosition(Vec3(high.x, high.y, 3.0f));
    RigidBody* body = rider.physicsTransform->sceneObject().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    body->SetVelocity(Vec3(30.0f, 0.0f, 0.0f));
    float highest = high.y;
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        highest = std::max(highest, rider.physicsTransform->position().y);
    }
    EXPECT_NEAR(rider.physicsTransform->position().z, 2.0f * rider.DepthIdex, 1e-3f);
    EXPECT_LE(highest, high.y + 0.01f) << "moved sideways, not lifted";
}

TEST_F(LevelSceneTest, AnOrdinaryLevelHasNoHand) { EXPECT_EQ(HandOf(StartAt(1)), nullptr); }

TEST_F(LevelSceneTest, TheTutorialsHandDemonstratesUntilThePlayerFinishes) {
    LevelManager& level = StartAt(0);
    TutorialHand* hand = HandOf(level);
    ASSERT_NE(hand, nullptr);
    Seconds(0.3f);
    EXPECT_GT(hand->sr->material().color.a, 0.5f) << "it shows while the how-to message is up";
    // Over a few seconds it loops: up to the press and back to where it rests, again and again.
    const Vec3 rest = hand->startingPos;
    float highest = rest.y;
    int returns = 0;
    bool away = false;
    for (int f = 0; f < 60 * 4; ++f) {
        Frames(1);
        const Vec3 at = hand->transform().localPosition();
        highest = std::max(highest, at.y);
        if (glm::distance(at, rest) > 0.05f) away = true;
        if (away && glm::distance(at, rest) < 1e-4f) {
            ++returns;
            away = false;
        }
    }
    EXPECT_GT(highest, rest.y + 0.1f);
    EXPECT_GE(returns, 2);

    // It goes once the player has crossed the line.
    TapButton("OkButton");
    Frames(20);
    const Avatar& player = *level.playerAvatar;
    while (!player.FinishedRace()) {
        RideUntil(player, [&] { return player.FinishedRace() || Time::timeScale() == 0.0f; });
        if (Time::timeScale() != 0.0f) break;
        TapButton("OkButton");
    }
    ASSERT_TRUE(player.FinishedRace());
    EXPECT_FALSE(hand->sceneObject().activeInHierarchy());
}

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

// A rider shoved off the track is back on it a moment later, close to where it left, in its own
// lane and sliding down the track, and rides on from there.
TEST_F(LevelSceneTest, ARiderPushedOffTheTrackComesBackOnIt) {
    const struct {
        const char* how;
        bool belowFog;  // otherwise pushed through the floor, to just under its lane
    } cases[] = {{"under its lane", false}, {"below the fog", true}};
    Random::InitState(1);  // the same race whichever tests ran before
    LevelManager& level = StartAt(1);
    Press();
    Seconds(2.0f);
    ASSERT_GE(level.bots.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.how);
        Avatar& rider = *level.bots[i]->avatar;
        RiderRespawn& respawn = *rider.GetComponent<RiderRespawn>();
        RigidBody& body = *rider.physicsTransform->sceneObject().GetComponent<RigidBody>();
        for (int i = 0; i < 600 && !rider.TouchingFloor(); ++i) Frames(1);  // bots hop now and then
        ASSERT_TRUE(rider.TouchingFloor());
        const Vec3 left = body.position();
        const float fogY = level.levelLoader->fog->transform().position().y;
        body.SetPosition(c.belowFog ? Vec3(left.x, fogY - 1.0f, left.z) : left - Vec3(0.0f, 3.0f, 0.0f));

        float waited = 0.0f;
        for (; waited < 2.0f && respawn.RespawnCount() == 0; waited += 1.0f / 60.0f) Frames(1);
        ASSERT_EQ(respawn.RespawnCount(), 1) << "still falling at y " << body.position().y;
        EXPECT_LT(waited, 1.0f);
        const Vec3 back = body.position();
        EXPECT_GT(back.x, left.x) << "put back ahead of where it left";
        EXPECT_LT(back.x, left.x + 15.0f + waited * 25.0f);
        EXPECT_NEAR(back.z, left.z, 1e-3f) << "in its own lane";
        EXPECT_NEAR(back.y, left.y, 3.0f);
        EXPECT_GT(body.velocity().x, 8.0f) << "sliding down the track";

        Seconds(0.5f);
        EXPECT_TRUE(rider.TouchingFloor());
        EXPECT_GT(body.position().x, back.x + 4.0f) << "rides on";
        EXPECT_EQ(respawn.RespawnCount(), 1);
    }
}

// However high a rider flies over the end of the track, it crosses the finish line.
TEST_F(LevelSceneTest, ARiderLaunchedOverTheFinishStillCrossesIt) {
    const float heights[] = {2.0f, 60.0f, 400.0f};  // above the end of the track
    LevelManager& level = StartAt(1);
    Press();
    Frames(10);
    ASSERT_GE(level.bots.size(), std::size(heights));
    const Vec3 line = level.finishLine->transform().position();
    for (std::size_t i = 0; i < std::size(heights); ++i) {
        Avatar& rider = *level.bots[i]->avatar;
        RigidBody& body = *rider.physicsTransform->sceneObject().GetComponent<RigidBody>();
        body.SetPosition(Vec3(line.x - 6.0f, line.y + heights[i], body.position().z));
        body.SetVelocity(Vec3(30.0f, 0.0f, 0.0f));
    }
    Seconds(1.0f);
    for (std::size_t i = 0; i < std::size(heights); ++i)
        EXPECT_TRUE(level.bots[i]->avatar->FinishedRace()) << heights[i] << " above the line";
}

// Left on the main menu for five minutes, every rider stays where it settled on the start grid,
// and nothing more is painted: in a four-rider race and in a crowd race's five rows.
TEST_F(LevelSceneTest, EveryRiderRestsOnTheGridWhileTheMenuWaits) {
    ExpectEveryRiderToRestOnTheGrid(1);
}

TEST_F(LevelSceneTest, EveryRiderOfACrowdRestsOnTheGridWhileTheMenuWaits) {
    ExpectEveryRiderToRestOnTheGrid(6);
}

}  // namespace

namespace {

SceneObject* Find(Engine& engine, const std::string& name) {
    for (SceneObject* o : engine.objects())
        if (o && o->name() == name && !o->IsBeingDestroyed()) return o;
    return nullptr;
}

// The moving decoration of a level and of the screens around it: the horizon's haze keeps its
// place around the player and sways, the finish banner runs, and the results' and colours'
// backgrounds drift, all with game time.
TEST_F(LevelSceneTest, TheDecorationMovesWithTheRaceAndTheClock) {
    LevelManager& level = StartAt(3);
    SceneObject* haze = Find(engine, "HorizonHaze");
    SceneObject* banner = Find(engine, "Banner");
    ASSERT_TRUE(haze && banner);
    ASSERT_TRUE(haze->GetComponent<Wind>() && haze->GetComponent<SolidGradientShaderOffsetter>());
    ASSERT_TRUE(banner->GetComponent<TextureOffsetter>());
    const Vec3 hazeFromPlayer = haze->transform().position() - level.playerAvatar->transform().position();
    const float sway = haze->GetComponent<MeshRenderer>()->material().GetFloat("_Position");
    const Vec2 run = banner->GetComponent<MeshRenderer>()->material().mainTextureOffset;

    Press();
    Frames(120);
    const Vec3 player = level.playerAvatar->transform().position();
    EXPECT_GT(player.x, 10.0f) << "the player rode off";
    EXPECT_NEAR(glm::length(haze->transform().position() - player - hazeFromPlayer), 0.0f, 1e-3f) << "the haze came along";
    EXPECT_NE(haze->GetComponent<MeshRenderer>()->material().GetFloat("_Position"), sway) << "the haze sways";
    EXPECT_NE(banner->GetComponent<MeshRenderer>()->material().mainTextureOffset, run) << "the banner runs";

    std::vector<const RawImage*> backgrounds;
    for (SceneObject* o : engine.objects())
        if (o && o->name() == "DriftingStripes" && o->GetComponent<TextureRawImageOffsetter>())
            backgrounds.push_back(o->GetComponent<RawImage>());
    ASSERT_EQ(backgrounds.size(), 2u) << "the results and the colours";
    const Rect before = backgrounds[0]->uvRect;
    GameManager::Instance->gameUi->skinColorUi->Show(true);
    GameManager::Instance->gameUi->levelCompleteUi->Show(true);
    Frames(30);
    EXPECT_NE(backgrounds[0]->uvRect.x, before.x) << "the stripes drift";
    EXPECT_EQ(backgrounds[0]->uvRect.width, before.width);
}

}  // namespace
