/*
 * Covers what graphics compute before drawing: an image's filled part, the alpha inherited from
 * canvas groups, and the coloured runs of a text. Each test builds its elements under one canvas,
 * changes properties and reads the derived value back at once, with no frame stepped in between.
 * Later checks in a test build on the properties set by earlier ones, so the order of the
 * statements matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

class GraphicTest : public EngineTest {
protected:
    Canvas& canvas = Canvas::Create();
};

// NaN needs its own row because it compares false with both bounds, so a clamp made of plain
// comparisons can let it through. It must end up as 0.
TEST_F(GraphicTest, FillAmountIsClampedToZeroOne) {
    Image& image = SceneObject::Create("meter", &canvas.transform()).AddComponent<Image>();
    const struct {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << c.in;
    }
}

TEST_F(GraphicTest, FilledFractionFollowsMethodAndOrigin) {
    Image& image = SceneObject::Create("bar", &canvas.transform()).AddComponent<Image>();
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledFraction(), Rect(0, 0, 1, 1));  // Simple ignores the fill
    image.type = ImageType::Filled;
    EXPECT_EQ(image.FilledFraction(), Rect(0, 0, 0.25f, 1));
    image.fillOrigin = 1;
    // Origin 1 fills from the far end, so the visible quarter starts at 1 - 0.25 = 0.75.
    EXPECT_EQ(image.FilledFraction(), Rect(0.75f, 0, 0.25f, 1));
    image.fillMethod = FillMethod::Vertical;
    // fillOrigin is still 1 here, which puts the quarter at the far end of y instead of x.
    EXPECT_EQ(image.FilledFraction(), Rect(0, 0.75f, 1, 0.25f));
    image.fillMethod = FillMethod::Radial360;
    // A quarter of the full turn: 0.25 * 360 = 90.
    EXPECT_EQ(image.FilledDegrees(), 90.0f);
}

TEST_F(GraphicTest, GraphicGetsARectTransformWhenCreated) {
    Image& image = SceneObject::Create("plain", &canvas.transform()).AddComponent<Image>();
    EXPECT_NE(image.rectTransform(), nullptr);
}

// The groups multiply to 0.5 * 0.5 = 0.25, and the label's own 0.8 brings the drawn alpha to 0.2.
// Red stays at 1 because groups affect alpha, not the colour channels.
TEST_F(GraphicTest, CanvasGroupAlphaMultipliesDownTheHierarchy) {
    SceneObject& screen = SceneObject::Create("screen", &canvas.transform());
    CanvasGroup& outer = screen.AddComponent<CanvasGroup>();
    SceneObject& panel = SceneObject::Create("panel", &screen.transform());
    CanvasGroup& inner = panel.AddComponent<CanvasGroup>();
    Text& label = SceneObject::Create("label", &panel.transform()).AddComponent<Text>();
    label.color = Color(1, 0, 0, 0.8f);

    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(label.sceneObject()), 0.25f);
    EXPECT_FLOAT_EQ(label.DrawColor().a, 0.2f);
    EXPECT_FLOAT_EQ(label.DrawColor().r, 1.0f);

    inner.SetEnabled(false);  // a disabled group has no effect
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(label.sceneObject()), 0.5f);

    outer.SetAlpha(1.7f);  // an overshooting tween
    EXPECT_EQ(outer.alpha(), 1.0f);
}

TEST_F(GraphicTest, TextRunsTakeTheLabelsAlphaAndReparseOnChange) {
    Text& label = SceneObject::Create("label", &canvas.transform()).AddComponent<Text>();
    label.color = Color(1, 1, 1, 0.5f);
    label.SetText("a<color=#f00>b</color>");
    // An assertion rather than an expectation, since the next lines index into the runs.
    ASSERT_EQ(label.Runs().size(), 2u);
    // The tag replaces the colour channels, while the label's alpha of 0.5 still applies to the
    // run.
    EXPECT_EQ(label.RunColor(label.Runs()[1]), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(label.RunColor(label.Runs()[0]), Color(1, 1, 1, 0.5f));

    // Runs() has been read already, so a parsed result kept from the first text would show up
    // here.
    label.SetText("plain");
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].text, "plain");

    // Turned off before SetText, so the new text is taken literally, tags included.
    label.richText = false;
    label.SetText("<u>x</u>");
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].text, "<u>x</u>");
}

}  // namespace
