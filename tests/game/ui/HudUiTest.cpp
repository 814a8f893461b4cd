/*
 * Checks the in-race display: level numbers, a progress bar with a moving marker, and a score
 * grouped by the current number format. Most tests use a display assembled by hand from bare
 * objects at known positions, so expected values can be worked out directly. The last one builds
 * the real layout into the full UI and checks its wiring, the marker's end position and that taps
 * pass through it. The number format is shared state, so the fixture saves it before each test and
 * restores it afterwards.
 */
#include "game/ui/HudUi.h"

#include <gtest/gtest.h>

#include "content/scenes/HudScreen.h"
#include "engine/core/NumberFormat.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiFixture.h"

namespace {

class HudUiTest : public EngineTest {
protected:
    void SetUp() override {
        // The cases read as in English, whatever the machine running them is set to.
        previousCulture_ = NumberFormat::Current();
        NumberFormat::SetCurrent(NumberFormat());
        SceneObject& root = SceneObject::Create("Hud");
        hud = &root.AddComponent<HudUi>();
        hud->currentLevelText = &SceneObject::Create("Current", &root.transform()).AddComponent<Text>();
        hud->nextLevelText = &SceneObject::Create("Next", &root.transform()).AddComponent<Text>();
        hud->paintScore = &SceneObject::Create("Score", &root.transform()).AddComponent<Text>();
        hud->progressFill = &SceneObject::Create("Fill", &root.transform()).AddComponent<Image>();
        hud->progressFill->type = ImageType::Filled;
        hud->progressFillFrom = &SceneObject::Create("From", &root.transform());
        hud->progressFillTo = &SceneObject::Create("To", &root.transform());
        hud->fillNode = &SceneObject::Create("Marker", &root.transform());
        // The two ends differ in height as well as in x, so the tests notice a marker that follows
        // just one axis.
        hud->progressFillFrom->transform().SetPosition(Vec3(100, 1800, 0));
        hud->progressFillTo->transform().SetPosition(Vec3(900, 1820, 0));
        // A spot off the line between the ends, so the marker can only match an expected position
        // if the display has moved it.
        hud->fillNode->transform().SetPosition(Vec3(555, 555, 0));
    }

    // The culture test leaves another format set; without this it would carry over into whatever
    // test runs next.
    void TearDown() override { NumberFormat::SetCurrent(previousCulture_); }

    Vec3 Marker() const { return hud->fillNode->transform().position(); }

    HudUi* hud = nullptr;

private:
    NumberFormat previousCulture_;
};

TEST_F(HudUiTest, InitNamesBothEndsAndEmptiesTheBar) {
    // Fills the bar part of the way first, so that Init has something to reset.
    hud->SetProgressT(0.7f);
    hud->Init(0);
    // The number is shown as passed, with no shift to start from one, and the next level is simply
    // one more.
    EXPECT_EQ(hud->currentLevelText->text(), "0");
    EXPECT_EQ(hud->nextLevelText->text(), "1");
    EXPECT_EQ(hud->progressFill->fillAmount(), 0.0f);
    EXPECT_EQ(Marker(), Vec3(100, 1800, 0));
    hud->Init(41);
    EXPECT_EQ(hud->currentLevelText->text(), "41");
    EXPECT_EQ(hud->nextLevelText->text(), "42");
}

TEST_F(HudUiTest, ProgressMovesTheMarkerAndFillsTheBarPinnedAtTheEnds) {
    const struct {
        float t;
        Vec3 marker;
        float fill;
    } cases[] = {
        {0.0f, {100, 1800, 0}, 0.0f}, {0.25f, {300, 1805, 0}, 0.25f}, {1.0f, {900, 1820, 0}, 1.0f},
        {1.5f, {900, 1820, 0}, 1.0f}, {-0.2f, {100, 1800, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        hud->SetProgressT(c.t);
        EXPECT_NEAR(Marker().x, c.marker.x, 1e-3f) << c.t;
        EXPECT_NEAR(Marker().y, c.marker.y, 1e-3f) << c.t;
        EXPECT_EQ(hud->progressFill->fillAmount(), c.fill) << c.t;
    }
}

TEST_F(HudUiTest, PaintScoreIsGroupedInThousands) {
    const struct {
        int score;
        const char* text;
    } cases[] = {{0, "0"},          {7, "7"},           {999, "999"},         {1000, "1,000"},
                 {12345, "12,345"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
                 {2147483647, "2,147,483,647"}};
    for (const auto& c : cases) {
        hud->SetPaintScore(c.score);
        EXPECT_EQ(hud->paintScore->text(), c.text) << c.score;
    }
}

TEST_F(HudUiTest, PaintScoreIsGroupedInTheDevicesCulture) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {{"de_DE.UTF-8", "1.234.567"}, {"ru_RU", "1\u00A0234\u00A0567"}, {"C", "1,234,567"}};
    for (const auto& c : cases) {
        // Set before the score, because the text is to be formatted with the culture current at
        // the time of the call.
        NumberFormat::SetCurrent(NumberFormat::ForLocale(c.locale));
        hud->SetPaintScore(1234567);
        EXPECT_EQ(hud->paintScore->text(), c.text) << c.locale;
    }
}

TEST_F(HudUiTest, TheSkinColourGoesToTheScoreTextAndTheBarSeparately) {
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    hud->SetPaintScoreTextColor(red);
    EXPECT_EQ(hud->paintScore->color, red);
    // Checked between the two setters: colouring the score must leave the bar at its default
    // white, just as the bar's colour must not touch the score afterwards.
    EXPECT_EQ(hud->progressFill->color, Color::White());
    hud->SetLevelFillColor(blue);
    EXPECT_EQ(hud->progressFill->color, blue);
    EXPECT_EQ(hud->paintScore->color, red);
}

TEST_F(HudUiTest, AHudWithoutItsPartsIgnoresEveryCall) {
    SceneObject& bare = SceneObject::Create("BareHud");
    // None of the references is assigned, so each call below meets only empty ones. Getting to the
    // end without a crash is the whole test.
    HudUi& empty = bare.AddComponent<HudUi>();
    empty.Init(3);
    empty.SetProgressT(0.5f);
    empty.SetPaintScore(10);
    empty.SetPaintScoreTextColor(Color::Black());
    empty.SetLevelFillColor(Color::Black());
    SUCCEED();
}

class HudScreenTest : public UiTest {};

TEST_F(HudScreenTest, TheLaidOutHudIsWiredAndLetsEveryPressThrough) {
    BuildUi();
    HudUi& hud = *gameUi->hudUi;
    // Lays out the display and assigns the references that the other fixture fills in by hand.
    BuildHudScreen(hud, *gameUi);
    ASSERT_TRUE(hud.currentLevelText && hud.nextLevelText && hud.paintScore && hud.progressFill &&
                hud.progressFillFrom && hud.progressFillTo && hud.fillNode);
    EXPECT_EQ(hud.gameUi.Get(), gameUi);
    // A graphic that accepts raycasts would swallow a press before it got to the input surface, so
    // each one in the display must decline them.
    for (const Graphic* g : hud.sceneObject().GetComponentsInChildren<Graphic>(true))
        EXPECT_FALSE(g->raycastTarget) << g->name();

    int presses = 0;
    gameUi->OnInputDown.Subscribe(this, [&presses] { ++presses; });
    for (BaseSccreenUi* s : Screens())
        if (s != &hud) s->Show(false);
    hud.Show(true);
    Frames(1);
    hud.Init(5);
    // Has to follow Init, which empties the bar and sends the marker back to its start.
    hud.SetProgressT(1.0f);
    const Rect bar = hud.progressFill->rectTransform()->WorldRect();
    EXPECT_NEAR(hud.fillNode->transform().position().x, bar.x + bar.width, 1e-3f) << "the marker ends at the bar's end";
    // World y grows upwards, so the bar's lower edge must be above 1536, in the top fifth of the
    // screen.
    EXPECT_GT(bar.y, 1920.0f * 0.8f) << "the bar hangs near the top";
    // One tap on the bar and one on a level number, both of which must arrive as presses at the
    // surface behind.
    Tap(bar.center());
    Tap(hud.currentLevelText->rectTransform()->WorldRect().center());
    EXPECT_EQ(presses, 2);
}

}  // namespace
