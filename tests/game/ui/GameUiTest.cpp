/*
 * Runs the game's UI root against a 1080 by 1920 canvas: pointer input, world-to-canvas
 * projection, floating labels and two-word banners. BuildUi sets up the screens, with a chosen
 * number of floating labels where a test needs it, and the tests then push pointer events or
 * request animations and advance time. Labels come from a pool, leaving it when a text starts and
 * returning when it ends, so the order and timing of requests decide which label is used.
 */
#include "game/ui/GameUi.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/ui/SkinColorUi.h"
#include "support/UiFixture.h"

// WorldToCanvas and DoDoubleTextAnimation forward to GameUi on behalf of the test bodies. Those
// are classes derived from this one, and C++ would not pass on to them any friendship granted to
// it.
class GameUiTest : public UiTest {
protected:
    static Vec2 WorldToCanvas(const GameUi& ui, Vec3 p) { return ui.WorldToCanvas(p); }
    static void DoDoubleTextAnimation(GameUi& ui, GameUi::Callback callback) {
        ui.DoDoubleTextAnimation(std::move(callback), "A", "B");
    }

    int downs = 0;
    int ups = 0;
    void CountDown() { ++downs; }
    void CountUp() { ++ups; }
    void Subscribe() {
        gameUi->OnInputDown.Subscribe(this, [this] { CountDown(); });
        gameUi->OnInputUp.Subscribe(this, [this] { CountUp(); });
    }

    // Lists the active labels in array order, so a test can compare against the exact label it
    // expects.
    std::vector<Text*> ActiveFloatingLabels() const {
        std::vector<Text*> active;
        for (const Ref<Text>& t : gameUi->floatingText)
            if (t->sceneObject().activeSelf()) active.push_back(t.Get());
        return active;
    }
};

namespace {

TEST_F(GameUiTest, OnePressRaisesExactlyOneDownAndOneUp) {
    BuildUi();
    Subscribe();
    Frames(1);
    engine.input().PushPointerDown(Vec2(540, 1500));
    Frames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // The pointer stays down for these frames; holding must not raise a second down.
    Frames(3);
    engine.input().PushPointerUp(Vec2(540, 1500));
    Frames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(GameUiTest, APressOnAMenuButtonNeverReachesTheInputSurface) {
    BuildUi();
    Subscribe();
    // Hidden first, so that finding it shown after the tap proves the button opened it.
    gameUi->skinColorUi->Show(false);
    Frames(1);
    Tap(Vec2(540, 1920 * 0.2f));  // the colours button
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_FALSE(gameUi->mainMenuUi->IsShowing()) << "the button did its job";
    EXPECT_TRUE(gameUi->skinColorUi->IsShowing());
    Tap(Vec2(540, 1500));
    EXPECT_EQ(downs, 1) << "elsewhere the surface takes it";
}

TEST_F(GameUiTest, PressesWithoutSubscribersDoNothing) {
    BuildUi();
    Frames(1);
    Tap(Vec2(540, 1500));
    // Called directly as well, so raising the events with an empty subscriber list is covered even
    // if the tap never got that far.
    gameUi->_OnInputDown();
    gameUi->_OnInputUp();
    EXPECT_FALSE(gameUi->OnInputDown.HasSubscribers());
}

TEST_F(GameUiTest, WorldToCanvasIsRelativeToTheCanvasCentre) {
    BuildUi();
    Camera& camera = SceneObject::Create("Camera").AddComponent<Camera>();
    gameUi->SetCam(&camera);
    // The new camera stands at the origin looking along z, so a point straight ahead lands on the
    // canvas centre, which is zero here and not (540, 960).
    const Vec2 centre = WorldToCanvas(*gameUi, Vec3(0, 0, 10));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    // Viewport (0, 0) is the lower left corner, half the canvas away from the centre: -1080 / 2
    // and -1920 / 2. The tolerance is wider because the point goes out to the world and back.
    const Vec2 corner = WorldToCanvas(*gameUi, camera.ViewportToWorldPoint(Vec3(0, 0, 10)));
    EXPECT_NEAR(corner.x, -540.0f, 0.05f);
    EXPECT_NEAR(corner.y, -960.0f, 0.05f);
}

TEST_F(GameUiTest, AFloatingTextPopsWobblesAndReturnsItsLabel) {
    BuildUi(1);
    SceneObject::Create("Camera").AddComponent<Camera>();
    gameUi->SetCam(Camera::main());
    Frames(1);
    gameUi->DoFloatTextAnimaion(Vec3(0, 0, 10), "+5", Color(1, 0, 0, 1));
    Text& label = *gameUi->floatingText[0];
    EXPECT_TRUE(label.sceneObject().activeSelf());
    EXPECT_EQ(label.text(), "+5");
    // The label is active at once but starts from nothing, and it has already left the pool, so
    // with one label no other text could start now.
    EXPECT_EQ(label.transform().localScale(), Vec3(0.0f));
    EXPECT_TRUE(gameUi->availableFloatingTexts.empty());
    Seconds(0.27f);
    EXPECT_NEAR(label.transform().localScale().x, 1.0f, 1e-3f);
    // 1.27 s in total, after the pop, the wobble and the shrinking. Scale and rotation must end
    // neutral, since the same label will carry the next text.
    Seconds(1.0f);
    EXPECT_FALSE(label.sceneObject().activeSelf());
    EXPECT_NEAR(label.transform().localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(label.transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-2f);
    EXPECT_EQ(gameUi->availableFloatingTexts.size(), 1u);
}

TEST_F(GameUiTest, WithEveryLabelBusyARequestIsDroppedAndTheLastFreedLabelIsNext) {
    BuildUi(2);
    Frames(1);
    // The last label of the array is handed out first.
    gameUi->DoFloatTextAnimaion(Vec3(0), "a", Color::White());
    EXPECT_EQ(ActiveFloatingLabels(), std::vector<Text*>{gameUi->floatingText[1].Get()});
    Seconds(0.5f);
    gameUi->DoFloatTextAnimaion(Vec3(0), "b", Color::White());
    // "b" took the last free label, so this request finds the pool empty. It is neither queued nor
    // given a label that is in use.
    gameUi->DoFloatTextAnimaion(Vec3(0), "c", Color::White());
    EXPECT_EQ(gameUi->floatingText[0]->text(), "b");
    EXPECT_EQ(gameUi->floatingText[1]->text(), "a") << "the busy labels were left alone";
    // "a" is 1.3 s old and "b" 0.8 s, so the pool holds just the label of "a", and "d" has to get
    // that one.
    Seconds(0.8f);  // "a" has ended, "b" has not
    gameUi->DoFloatTextAnimaion(Vec3(0), "d", Color::White());
    EXPECT_EQ(gameUi->floatingText[1]->text(), "d");
}

TEST_F(GameUiTest, BannerCallbacksComeAtTheirTimesAndWaitWhilePaused) {
    BuildUi();
    Frames(1);
    // Negative means not called yet; real times are measured from start and cannot be below zero.
    float doubleTextAt = -1.0f;
    float bonusAt = -1.0f;
    const float start = Time::time();
    DoDoubleTextAnimation(*gameUi, [&] { doubleTextAt = Time::time() - start; });
    Seconds(3.0f);
    gameUi->ShowBonueLevel([&] { bonusAt = Time::time() - start; });
    const float bonusStart = Time::time();
    Seconds(1.0f);
    Time::SetTimeScale(0.0f);
    // Time::time() stands still as well during these five seconds, so they do not show up in the
    // 2.6 s measured below.
    Seconds(5.0f);
    EXPECT_LT(bonusAt, 0.0f) << "frozen at time scale 0";
    Time::SetTimeScale(1.0f);
    // With the second before the pause the bonus banner has now run for 3.0 s, more than the 2.6 s
    // it needs.
    Seconds(2.0f);
    EXPECT_NEAR(doubleTextAt, 2.3f, 0.05f);
    // bonusAt counts from start, so the banner's own starting offset, about 3 s, is taken off
    // first.
    EXPECT_NEAR(bonusAt - (bonusStart - start), 2.6f, 0.05f) << "2.3 s of words, 0.3 s of fading";
    EXPECT_EQ(gameUi->doubleText1->GetComponent<Text>()->text(), "BONUS");
    EXPECT_EQ(gameUi->doubleText2->GetComponent<Text>()->text(), "LEVEL");
    EXPECT_TRUE(gameUi->doubleText1->sceneObject().activeSelf()) << "left active, transparent";
    EXPECT_EQ(gameUi->doubleText2->GetComponent<Text>()->color.a, 0.0f);
}

TEST_F(GameUiTest, TheBannerWordsRiseBackToTheirRestingPlaces) {
    BuildUi();
    Frames(1);
    const Vec3 rest = gameUi->doubleText1->transform().position();
    gameUi->ShowLevelComplete({});
    // The drop of 60 is applied inside the call, before any frame has run, so the word is never
    // drawn at its resting place first.
    EXPECT_NEAR(gameUi->doubleText1->transform().position().y, rest.y - 60.0f, 1e-3f);
    EXPECT_EQ(gameUi->doubleText1->GetComponent<Text>()->text(), "LEVEL");
    Seconds(1.0f);
    EXPECT_NEAR(gameUi->doubleText1->transform().position().y, rest.y, 1e-3f);
    EXPECT_EQ(gameUi->doubleText2->GetComponent<Text>()->text(), "COMPLETE");
}

}  // namespace
