// The paint lab as a developer uses it: the pointer drags the camera round the tubes, presses on
// a tube paint it red where the pointer goes, and the lab's dots, hint and counter do their part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes/PaintLabScene.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/camera/OrbitalCamera.h"
#include "game/flow/GameManager.h"
#include "game/paint/PaintLab.h"
#include "game/paint/TubePainter.h"
#include "game/race/LevelManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/util/EventDispatcher.h"
#include "support/ContentFixture.h"

namespace {

constexpr float kTopY = 20.0f;  // where the lab's tubes start, running down the screen

class PaintLabSceneTest : public ContentEngineTest {
protected:
    void SetUp() override {
        SetUpContent("paint-lab-test");
        engine.input().SetScreenSize(Vec2(540, 960));
        ASSERT_TRUE(engine.scenes().LoadScene(PaintLabScene::kName));
        Frames(2);
        lab = engine.FindObjectOfType<PaintLab>();
        ASSERT_NE(lab, nullptr);
        ASSERT_TRUE(lab->orbit && lab->orbit->cam);
        ASSERT_EQ(lab->tubes.size(), 4u);
        orbit = lab->orbit.Get();
        cam = orbit->cam.Get();
    }

    TubePainter& Tube(int lane) { return *lab->tubes[static_cast<std::size_t>(lane)]->GetComponent<TubePainter>(); }
    // The screen point of a spot on a rail: lane's x, height y.
    Vec2 OnRail(int lane, float y) const {
        const Vec3 p = cam->WorldToScreenPoint(Vec3(2.0f * static_cast<float>(lane), y, 0.0f));
        return Vec2(p.x, p.y);
    }
    // Down at `from`, a frame at each step towards `to`, up there.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        engine.input().PushPointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine.input().PushPointerMove(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        engine.input().PushPointerUp(to);
        Frames(1);
    }
    // Track indices of the red cells of a tube, ascending.
    std::vector<int> RedIndices(TubePainter& tube) {
        std::vector<int> red;
        if (!tube.paintTex) return red;
        for (int i = 0; i < tube.textureSize; ++i)
            if (TubePainter::SameColor(tube.paintTex->GetPixel(0, tube.RowOf(i)), Color(1, 0, 0, 1))) red.push_back(i);
        return red;
    }
    // The track index at a height on a rail of the lab's straight piece, which drops 1 in 10.
    static int IndexAt(float y) { return static_cast<int>((kTopY - y) * 10.05f / 10.0f * TubePainter::kCellsPerUnit); }
    int ActiveMarkers() const { return CountMarkers(true); }
    int CountMarkers(bool activeOnly = false) const {
        int n = 0;
        for (const SceneObject* o : engine.objects())
            if (o != nullptr && o->name() == "PaintLabMarker" && (!activeOnly || o->activeSelf())) ++n;
        return n;
    }

    PaintLab* lab = nullptr;
    OrbitalCamera* orbit = nullptr;
    Camera* cam = nullptr;
};

TEST_F(PaintLabSceneTest, DraggingBesideTheTubesOrbitsAndTheFrontViewButtonComesBack) {
    const Vec3 target = orbit->Target();
    EXPECT_NEAR(glm::distance(cam->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-5f) << "opens looking along +z";

    // A third of the screen's width to the right, in the sky left of the tubes: about 60 degrees
    // round the vertical.
    Drag(Vec2(20, 480), Vec2(200, 480));
    const Vec3 forward = cam->transform().forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(forward, Vec3(0, 0, 1)))), 60.0f, 1.0f);
    EXPECT_NEAR(glm::distance(cam->transform().position(), target), orbit->DistanceToTarget(), 1e-3f);
    EXPECT_EQ(lab->RedCells(), 0) << "a drag off the tubes paints nothing";
    EXPECT_EQ(CountMarkers(), 0);

    // A press on the button neither orbits nor paints; its click brings the front view back.
    const Vec2 button(0.5f * 540, 0.07f * 960);
    Drag(button, button + Vec2(30, 0), 3);
    EXPECT_NEAR(glm::distance(cam->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(cam->transform().position(), target + Vec3(0, 0, -orbit->DistanceToTarget())), 0.0f,
                1e-3f);
}

TEST_F(PaintLabSceneTest, PressingATubePaintsItRedUnderThePointerAndHoldsTheCamera) {
    const Vec3 eye = cam->transform().position();
    Drag(OnRail(1, 0.0f), OnRail(1, -5.0f));
    EXPECT_NEAR(glm::distance(cam->transform().position(), eye), 0.0f, 1e-5f) << "painting does not orbit";

    const std::vector<int> red = RedIndices(Tube(1));
    ASSERT_FALSE(red.empty());
    EXPECT_NEAR(red.front(), IndexAt(0.0f), 2);
    EXPECT_NEAR(red.back(), IndexAt(-5.0f), 2);
    EXPECT_EQ(static_cast<int>(red.size()), red.back() - red.front() + 1) << "one unbroken stretch";
    for (int lane : {0, 2, 3}) EXPECT_TRUE(RedIndices(Tube(lane)).empty()) << "lane " << lane;
    EXPECT_EQ(lab->cellsText->text(), PaintLab::CellsText(static_cast<int>(red.size())));

    // A second stroke higher up the same tube starts where it is pressed, not where the first ended.
    Drag(OnRail(1, 8.0f), OnRail(1, 6.0f));
    const std::vector<int> both = RedIndices(Tube(1));
    const int gapFrom = IndexAt(6.0f) + 3, gapTo = IndexAt(0.0f) - 3;
    EXPECT_TRUE(std::none_of(both.begin(), both.end(), [&](int i) { return i >= gapFrom && i <= gapTo; }));
    EXPECT_GT(both.size(), red.size());
}

TEST_F(PaintLabSceneTest, PaintDotsAreRecycledAndTheHintGoesAfterAFewSeconds) {
    ASSERT_NE(engine.objects().end(), std::find_if(engine.objects().begin(), engine.objects().end(),
                                                   [](const SceneObject* o) { return o && o->name() == "Hint"; }));
    Drag(OnRail(2, 2.0f), OnRail(2, -2.0f));
    const int made = CountMarkers();
    EXPECT_GT(made, 5) << "a dot for every frame of the stroke";
    EXPECT_EQ(ActiveMarkers(), made) << "all still showing";
    Seconds(1.0f);
    EXPECT_EQ(ActiveMarkers(), 0) << "each handed back to the pool";
    Drag(OnRail(3, 2.0f), OnRail(3, -2.0f));
    EXPECT_EQ(CountMarkers(), made) << "the second stroke reuses the first one's dots";
    EXPECT_GT(ActiveMarkers(), 0);

    Seconds(5.0f);  // six seconds since the lab opened
    EXPECT_EQ(engine.objects().end(), std::find_if(engine.objects().begin(), engine.objects().end(),
                                                   [](const SceneObject* o) { return o && o->name() == "Hint"; }));
}

class PaintLabFromTheMenuTest : public ContentEngineTest {
protected:
    void SetUp() override {
        SetUpContent("paint-lab-menu-test");
        engine.input().SetScreenSize(Vec2(540, 960));
        engine.scenes().LoadScene("Main");
        Frames(3);
        ASSERT_NE(GameManager::Instance, nullptr);
    }
    SceneObject* Find(const char* name) const {
        for (SceneObject* o : engine.objects())
            if (o != nullptr && o->name() == name && o->activeInHierarchy()) return o;
        return nullptr;
    }
    void Tap(Vec2 fraction) {
        const Vec2 p = fraction * engine.input().ScreenSize();
        engine.input().PushPointerDown(p);
        Frames(1);
        engine.input().PushPointerUp(p);
        Frames(3);
    }
};

// Release players' menu has no way into the lab; a development build's opens it, and the lab's
// BACK button returns to the level waiting under the menu.
TEST_F(PaintLabFromTheMenuTest, OnlyADevelopmentBuildsMenuOpensTheLabAndBackReturnsToTheLevel) {
    const std::string level = engine.scenes().ActiveSceneName();
    ASSERT_EQ(level.rfind("Level_", 0), 0u) << level;
    ASSERT_EQ(Find("PaintLabButton") != nullptr, Log::IsDevelopmentBuild());
    if (!Log::IsDevelopmentBuild()) return;

    Tap(Vec2(0.17f, 0.08f));
    EXPECT_EQ(engine.scenes().ActiveSceneName(), PaintLabScene::kName);
    GameUi& ui = *GameManager::Instance->gameUi;
    EXPECT_FALSE(ui.sceneObject().activeSelf()) << "the game's screens wait hidden";
    ASSERT_NE(Find("BackButton"), nullptr);
    EXPECT_NE(engine.FindObjectOfType<PaintLab>(), nullptr);

    Tap(Vec2(0.11f, 0.955f));
    EXPECT_EQ(engine.scenes().ActiveSceneName(), level);
    EXPECT_TRUE(ui.sceneObject().activeSelf());
    EXPECT_TRUE(ui.mainMenuUi->IsShowing());
    EXPECT_NE(LevelManager::Instance, nullptr);
}

}  // namespace
