/*
 * Checks how anchors, pivot, offset and size delta become a canvas rectangle, and how that
 * rectangle reacts to parents, tweens, rotation and scale. The tests go both ways: layout values
 * set on the RectTransform must show in the Transform's position, and a Transform moved directly
 * must show in the anchored position. Rectangles are compared in canvas units, with the origin at
 * the lower left.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

// The label is streamed into each check because a failure inside a helper reports the helper's
// line, not the caller's.
void ExpectRect(const Rect& r, const Rect& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

class RectTransformTest : public EngineTest {
protected:
    // Declared before root, which takes its address from this canvas; members are initialised in
    // declaration order.
    Canvas& canvas = Canvas::Create();  // 1080 × 1920 on the default screen
    Transform* root = &canvas.transform();
};

// The size is the anchor span plus sizeDelta, and the pivot is placed at the anchored offset from
// its reference point between the anchors. For "stretch inset" that gives 1080 - 40 = 1040 by 1920
// - 100 = 1820, with the pivot at 550, 960, so the lower-left corner is 550 - 520 = 30 and 960 -
// 910 = 50.
TEST_F(RectTransformTest, RectFollowsAnchorsPivotAndOffsets) {
    const struct {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect want;  // canvas space
    } cases[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -100}, {30, 50, 1040, 1820}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 200}, {0, 20, 1080, 200}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 1790, 200, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 60}, {1025, 5, 50, 60}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {300, 80}, {490, 870, 300, 80}},
        {"centre, pivot low-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {300, 80}, {540, 960, 300, 80}},
    };
    for (const auto& c : cases) {
        RectTransform& r = RectTransform::Create(c.name, root);
        r.SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        ExpectRect(r.WorldRect(), c.want, c.name);
        // The Transform's position is the pivot in canvas space.
        const Vec2 pivotAt = c.want.min() + c.want.size() * c.pivot;
        EXPECT_NEAR(r.transform().position().x, pivotAt.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.transform().position().y, pivotAt.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, NestedRectsLayOutAgainstTheirParent) {
    RectTransform& panel = RectTransform::Create("panel", root);
    panel.SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});  // 340..740 × 860..1060
    RectTransform& bar = RectTransform::Create("bar", &panel.transform());
    bar.SetLayout({0, 0}, {1, 0}, {0, 0}, {0, 10}, {-20, 30});
    // The bar spans the panel's width of 400 less 20, and starts 10 above the panel's bottom edge
    // at 860.
    ExpectRect(bar.WorldRect(), {340, 870, 380, 30}, "bar in panel");

    // Growing the parent drags the stretched child with it.
    panel.SetSizeDelta({600, 200});
    // The panel grows about its centred pivot, so its left edge moves from 340 to 240 and the bar
    // becomes 600 - 20 = 580 wide.
    ExpectRect(bar.WorldRect(), {240, 870, 580, 30}, "bar after panel grew");
    EXPECT_EQ(bar.anchoredPosition(), Vec2(0, 10));

    // A scaled parent scales the child's canvas rectangle about the parent's pivot.
    panel.transform().SetLocalScale(Vec3(0.5f));
    // Distances from the panel's pivot at 540, 960 are halved: the left edge goes from 300 away to
    // 150, giving 390, and the bottom from 90 away to 45, giving 915.
    ExpectRect(bar.WorldRect(), {390, 915, 290, 15}, "bar in half-size panel");
}

// Horizontally the anchors already span 1080, so a width of 500 needs a delta of 500 - 1080 =
// -580. Vertically they coincide, so the delta is the height itself.
TEST_F(RectTransformTest, SetSizeAdjustsSizeDeltaForStretchedRects) {
    RectTransform& r = RectTransform::Create("r", root);
    r.SetLayout({0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    r.SetSize({500, 60});
    EXPECT_EQ(r.size(), Vec2(500, 60));
    EXPECT_EQ(r.sizeDelta(), Vec2(-580, 60));
}

TEST_F(RectTransformTest, PositionTweenMovesTheElementAndItsAnchoredPosition) {
    RectTransform& label = RectTransform::Create("label", root);
    label.SetAnchoredPosition({0, -100});
    EXPECT_EQ(Vec2(label.transform().position()), Vec2(540, 860));

    // The tween writes to the Transform and knows nothing of anchors, so the anchored position has
    // to be derived back from it: 1060 - 960 = 100. Thirty frames are well past its 0.2 s.
    Tweens::Move(label.transform(), Vec3(540, 1060, 0), 0.2f);
    Frames(30);
    EXPECT_NEAR(label.anchoredPosition().y, 100.0f, 1e-3f);
    EXPECT_NEAR(label.WorldRect().center().y, 1060.0f, 1e-3f);

    // Setting the anchored position afterwards starts from the tweened place.
    label.SetAnchoredPosition(label.anchoredPosition() + Vec2(10, 0));
    EXPECT_NEAR(label.transform().position().x, 550.0f, 1e-3f);
    EXPECT_NEAR(label.transform().position().y, 1060.0f, 1e-3f);
}

TEST_F(RectTransformTest, ContainsAccountsForRotationAndZeroScale) {
    RectTransform& r = RectTransform::Create("r", root);
    r.SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});  // 440..640 × 950..970
    EXPECT_TRUE(r.ContainsCanvasPoint({630, 960}));
    EXPECT_FALSE(r.ContainsCanvasPoint({540, 1030}));
    // Turned about its centre, the rectangle covers 530..550 × 860..1060, so the two probe points
    // swap results.
    r.transform().SetLocalEulerAngles(Vec3(0, 0, 90));  // now 20 wide, 200 tall
    EXPECT_FALSE(r.ContainsCanvasPoint({630, 960}));
    EXPECT_TRUE(r.ContainsCanvasPoint({540, 1030}));
    // A zero scale cannot be inverted to bring the point into local space. Even the pivot itself
    // must count as outside.
    r.transform().SetLocalScale(Vec3(0));
    EXPECT_FALSE(r.ContainsCanvasPoint({540, 960}));
}

}  // namespace
