/*
 * Checks that the canvas derives its scale and size from the screen, converts points both ways,
 * and lays anchored elements out again after a resize. MakeCanvas sets the screen size before it
 * creates and refreshes the canvas, so most tests read results without stepping a frame. The
 * resize test does step one, because there the running engine has to pick up the new screen size.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

class CanvasTest : public EngineTest {
protected:
    // Refresh has to come last: match is assigned after Create, and callers read the scale and
    // size straight away.
    Canvas& MakeCanvas(Vec2 screen, CanvasScaleMatch match = CanvasScaleMatch::Width) {
        engine.input().SetScreenSize(screen);
        Canvas& c = Canvas::Create();
        c.match = match;
        c.Refresh();
        return c;
    }
};

// The matched axis gives the scale and the other axis takes what is left: 720 / 1080 = 0.667, so a
// height of 1560 pixels becomes 1560 / 0.667 = 2340 units. Matching the height of the tablet
// instead gives 2048 / 1920 = 1.067 and a width of 1536 / 1.067 = 1440.
TEST_F(CanvasTest, SizeFollowsTheScreenAspect) {
    const struct {
        Vec2 screen;
        CanvasScaleMatch match;
        float scale;
        Vec2 size;
    } cases[] = {
        {{1080, 1920}, CanvasScaleMatch::Width, 1.0f, {1080, 1920}},
        {{720, 1560}, CanvasScaleMatch::Width, 720.0f / 1080.0f, {1080, 2340}},   // tall phone
        {{1536, 2048}, CanvasScaleMatch::Width, 1536.0f / 1080.0f, {1080, 1440}},  // 3:4 tablet
        {{1536, 2048}, CanvasScaleMatch::Height, 2048.0f / 1920.0f, {1440, 1920}},
    };
    for (const auto& c : cases) {
        Canvas& canvas = MakeCanvas(c.screen, c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.Size().x, c.size.x, 1e-2f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2f) << c.screen.x << "x" << c.screen.y;
        // The root rectangle covers the canvas exactly.
        const Rect r = canvas.rectTransform().WorldRect();
        EXPECT_NEAR(r.x, 0.0f, 1e-3f);
        EXPECT_NEAR(r.y, 0.0f, 1e-3f);
        EXPECT_NEAR(r.width, c.size.x, 1e-2f);
        EXPECT_NEAR(r.height, c.size.y, 1e-2f);
    }
}

TEST_F(CanvasTest, ScreenAndCanvasPointsRoundTrip) {
    Canvas& canvas = MakeCanvas({720, 1560});
    EXPECT_EQ(canvas.ScreenToCanvas({0, 0}), Vec2(0, 0));
    const Vec2 top = canvas.ScreenToCanvas({720, 1560});
    EXPECT_NEAR(top.x, 1080.0f, 1e-3f);
    EXPECT_NEAR(top.y, 2340.0f, 1e-3f);
    // The last point has fractions in pixels and in canvas units (20.25, 2250.375), so rounding in
    // either direction would show.
    for (Vec2 p : {Vec2(0, 0), Vec2(360, 780), Vec2(13.5f, 1500.25f)}) {
        const Vec2 back = canvas.CanvasToScreen(canvas.ScreenToCanvas(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST_F(CanvasTest, ScreenResizeLaysAnchoredElementsOutAgain) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    RectTransform& badge = RectTransform::Create("badge", &canvas.transform());
    badge.SetLayout({1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});  // top-right corner
    // The anchor is the canvas corner 1080, 1920 and the pivot sits -10, -20 from it.
    EXPECT_EQ(Vec2(badge.transform().position()), Vec2(1070, 1900));
    // A panel pivoted at its lower-left corner, and a dot made in it and never laid out by hand.
    RectTransform& panel = RectTransform::Create("panel", &canvas.transform());
    panel.SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    RectTransform& dot = RectTransform::Create("dot", &panel.transform());
    EXPECT_EQ(Vec2(dot.transform().position()), Vec2(0, 0));  // its anchor, the panel's centre, is 540, 960 off

    engine.input().SetScreenSize({720, 1560});  // canvas becomes 1080 × 2340
    Frames(1);
    EXPECT_EQ(badge.anchoredPosition(), Vec2(-10, -20));
    // The offset from the top edge is kept, not the old position: 2340 - 20 = 2320.
    EXPECT_NEAR(badge.transform().position().y, 2320.0f, 1e-2f);
    // The dot was created at the panel's pivot, so its offset from the centre anchor was 0 - 540,
    // 0 - 960. The resize must keep that offset although no layout call ever set it.
    EXPECT_EQ(dot.anchoredPosition(), Vec2(-540, -960));
    // The panel's centre is now at 2340 / 2 = 1170, and 1170 - 960 = 210.
    EXPECT_NEAR(dot.transform().position().y, 210.0f, 1e-2f);
}

// A scale taken from a zero width would be 0, and dividing the screen by it would give no usable
// size.
TEST_F(CanvasTest, ScreenWithNoAreaFallsBackToTheReferenceSize) {
    Canvas& canvas = MakeCanvas({0, 0});
    EXPECT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), Canvas::kReferenceSize);
}

}  // namespace
