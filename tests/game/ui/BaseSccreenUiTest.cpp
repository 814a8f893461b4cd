/*
 * Drives a screen through immediate and faded shows and hides, and checks when it is active, how
 * opaque it is and when its open and close hooks run. The fade tests advance time in slices: at
 * 0.1 s a fade is under way, and by 0.25 s it has ended. The last test applies the same stepping
 * to the button, whose top sinks when pressed and rises when released.
 */
#include "game/ui/BaseSccreenUi.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CustomButton.h"
#include "support/EngineFixture.h"

namespace {

// Counts the hooks, which shows the moment a show or hide completes as distinct from the moment it
// was asked for.
class RecordingScreen final : public BaseSccreenUi {
public:
    int opens = 0;
    int closes = 0;
    void OnOpen() override { ++opens; }
    void OnClose() override { ++closes; }
};

class BaseSccreenUiTest : public EngineTest {
protected:
    // Sets the starting state directly, without Show, so both counters are still zero when the
    // test makes its first call.
    RecordingScreen& MakeScreen(bool active, float alpha) {
        SceneObject& o = SceneObject::Create("Screen");
        RecordingScreen& s = o.AddComponent<RecordingScreen>();
        s.canvasGroup = &o.AddComponent<CanvasGroup>();
        s.canvasGroup->SetAlpha(alpha);
        o.SetActive(active);
        return s;
    }
    static bool Active(const BaseSccreenUi& s) { return s.sceneObject().activeSelf(); }
    static float Alpha(const BaseSccreenUi& s) { return s.canvasGroup->alpha(); }
};

TEST_F(BaseSccreenUiTest, AnImmediateShowOrHideIsDoneWhenTheCallReturns) {
    RecordingScreen& s = MakeScreen(false, 0.0f);
    s.Show(true);
    EXPECT_TRUE(s.IsShowing());
    EXPECT_TRUE(Active(s));
    EXPECT_EQ(Alpha(s), 1.0f);
    EXPECT_EQ(s.opens, 1);
    s.Show(false);
    // The repeated hide is deliberate: Show does not filter out a call that changes nothing, so
    // OnClose runs twice.
    s.Show(false);
    EXPECT_FALSE(Active(s));
    EXPECT_EQ(Alpha(s), 0.0f);
    EXPECT_EQ(s.closes, 2) << "hiding a hidden screen closes it again";
}

TEST_F(BaseSccreenUiTest, AFadeOutStaysActiveUntilItEnds) {
    RecordingScreen& s = MakeScreen(true, 1.0f);
    s.Show(false, true);
    EXPECT_FALSE(s.IsShowing()) << "known from the start";
    Seconds(0.1f);
    EXPECT_TRUE(Active(s));
    EXPECT_GT(Alpha(s), 0.0f);
    EXPECT_LT(Alpha(s), 1.0f);
    EXPECT_EQ(s.closes, 0);
    // 0.25 s in total. Only when the fade is over is the object deactivated and OnClose called.
    Seconds(0.15f);
    EXPECT_FALSE(Active(s));
    EXPECT_EQ(Alpha(s), 0.0f);
    EXPECT_EQ(s.closes, 1);
}

TEST_F(BaseSccreenUiTest, AFadeInFromFullOpacityShowsAtOnceAndOpensLater) {
    RecordingScreen& s = MakeScreen(false, 1.0f);
    s.Show(true, true);
    EXPECT_TRUE(Active(s));
    // A fade-in starts from the alpha the group already has and does not reset it to 0, so here it
    // runs from 1 to 1 and just the hook is delayed.
    EXPECT_EQ(Alpha(s), 1.0f);
    EXPECT_EQ(s.opens, 0);
    Seconds(0.25f);
    EXPECT_EQ(s.opens, 1);
    EXPECT_EQ(Alpha(s), 1.0f);
}

TEST_F(BaseSccreenUiTest, OverlappingFadesEachFinishAndTheLastOneWins) {
    RecordingScreen& s = MakeScreen(false, 0.0f);
    s.Show(true, true);
    Seconds(0.1f);
    // Starts 0.1 s into the fade-in and does not cancel it. IsShowing follows the latest call at
    // once, yet both hooks still run, each 0.25 s or less after its own Show.
    s.Show(false, true);
    EXPECT_FALSE(s.IsShowing());
    Seconds(0.15f);  // the fade-in has ended
    EXPECT_EQ(s.opens, 1);
    Seconds(0.15f);  // and then the fade-out
    EXPECT_EQ(s.closes, 1);
    EXPECT_FALSE(Active(s));
    EXPECT_EQ(Alpha(s), 0.0f);
}

TEST_F(BaseSccreenUiTest, FadesStandStillAtTimeScaleZero) {
    RecordingScreen& s = MakeScreen(true, 1.0f);
    Time::SetTimeScale(0.0f);
    s.Show(false, true);
    Seconds(1.0f);
    EXPECT_TRUE(Active(s));
    EXPECT_EQ(Alpha(s), 1.0f);
    Time::SetTimeScale(1.0f);
    // Back at normal speed the fade goes on from where it stood; the second spent at scale 0 did
    // not count towards it.
    Seconds(0.25f);
    EXPECT_FALSE(Active(s));
}

TEST_F(BaseSccreenUiTest, AQuickPressAndReleaseLeavesTheButtonTopAtRest) {
    RectTransform& button = RectTransform::Create("Button");
    RectTransform& bottom = RectTransform::Create("Bottom", &button.transform());
    RectTransform& top = RectTransform::Create("Top", &button.transform());
    bottom.SetAnchoredPosition(Vec2(0, 0));
    top.SetAnchoredPosition(Vec2(0, 20));
    CustomButton& b = button.sceneObject().AddComponent<CustomButton>();
    b.top = &top;
    b.bottom = &bottom;
    // The button records the resting place of its top in this frame, so both parts have to be
    // assigned and positioned before it.
    Frames(1);
    const Vec3 rest = top.transform().localPosition();
    EXPECT_EQ(b.startingTopLocalPos, rest);

    b.Down();
    Seconds(0.2f);
    EXPECT_NEAR(top.transform().position().y, bottom.transform().position().y, 1e-3f) << "pressed flat";
    // A second press with the top already down, released after 0.05 s. The top must return to the
    // recorded place, not to wherever it was when either call came.
    b.Down();
    Seconds(0.05f);
    b.Up();
    Seconds(0.3f);
    EXPECT_NEAR(top.transform().localPosition().y, rest.y, 1e-3f);
}

}  // namespace
