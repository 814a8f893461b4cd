/*
 * Checks how label text becomes placed quads: line breaks and wrapping, alignment in a rectangle,
 * colour runs and underlines, then the UTF-8 decoding and font loading beneath them. The layout
 * tests share a fixture that lays out one label with the default font and look at the returned
 * line count, bounds and quads, so nothing is drawn. The decoding and loading tests use no fixture
 * and run even where no font is installed.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

class TextLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        font = Font::Default();
        // A skip in SetUp keeps the test body from running, so the bodies can use the font and the
        // label without null checks.
        if (!font) GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
        label = &RectTransform::Create("label").sceneObject().AddComponent<Text>();
        label->fontSize = 50;
    }
    // Each call replaces the text and returns a new result, but alignment, colour and size set on
    // the label stay for later calls in the same test.
    TextLayoutResult Lay(const std::string& text, Rect rect) {
        label->SetText(text);
        TextLayoutResult out;
        TextLayout::Layout(*label, rect, *font, 1.0f, out);
        return out;
    }

    Font* font = nullptr;
    Text* label = nullptr;
};

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    const struct {
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"ONE TWO", 1000, 1},
        {"ONE TWO", 150, 2},         // wraps at the space
        {"ONE\nTWO", 1000, 2},       // breaks at the newline
        {"UNBREAKABLE", 50, 1},      // a word wider than the label runs over it
        {"A B C D", 1, 4},
        {"", 1000, 0},
    };
    // The height of 400 is the same in every case, so only the text and the width decide the
    // count. At width 1 each letter of "A B C D" is too wide to share a line, so its three spaces
    // give four lines.
    for (const auto& c : cases) EXPECT_EQ(Lay(c.text, {0, 0, c.width, 400}).lineCount, c.lines) << c.text;
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
    // Centred on the origin, so a centred block has its middle near (0, 0). Y grows upwards: top
    // alignment is compared with max().y and bottom alignment with y.
    const Rect box{-500, -200, 1000, 400};
    label->alignment = TextAlign::Center;
    const Rect centred = Lay("HI", box).bounds;
    EXPECT_NEAR(centred.center().x, 0.0f, 4.0f);
    EXPECT_NEAR(centred.center().y, 0.0f, 12.0f) << "middle, vertically";

    const Rect left = Lay("<align=left>HI</align>", box).bounds;
    EXPECT_NEAR(left.x, box.x, 8.0f) << "the align tag wins over the label's alignment";
    label->alignment = TextAlign::Right;
    EXPECT_NEAR(Lay("HI", box).bounds.max().x, box.max().x, 8.0f);

    label->verticalAlignment = TextVerticalAlign::Top;
    EXPECT_NEAR(Lay("HI", box).bounds.max().y, box.max().y, 12.0f);
    label->verticalAlignment = TextVerticalAlign::Bottom;
    EXPECT_LT(Lay("HI", box).bounds.y, box.y + 20.0f);
}

TEST_F(TextLayoutTest, RunsKeepTheirColoursAndUnderlinesSpanTheirGlyphs) {
    label->color = Color(0, 1, 0, 0.5f);
    const TextLayoutResult plain = Lay("AB", {0, 0, 1000, 200});
    ASSERT_EQ(plain.quads.size(), 2u);
    const TextLayoutResult out = Lay("A<color=#f00>B</color><u>CD</u>", {0, 0, 1000, 200});
    // Glyph quads come first in text order and the underline last, which the indices below rely
    // on.
    ASSERT_EQ(out.quads.size(), 5u) << "four glyphs and one underline";
    EXPECT_EQ(out.quads[0].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(out.quads[1].color, Color(1, 0, 0, 0.5f)) << "the run's colour, the label's alpha";
    const TextQuad& c = out.quads[2];
    const TextQuad& d = out.quads[3];
    const TextQuad& bar = out.quads[4];
    EXPECT_LE(bar.rect.x, c.rect.x + 1.0f);
    EXPECT_GE(bar.rect.max().x, d.rect.max().x - 4.0f);
    EXPECT_GT(bar.rect.x, out.quads[1].rect.x) << "B is not underlined";
    EXPECT_LT(bar.rect.max().y, c.rect.y + 10.0f) << "under the baseline";
}

TEST(TextLayoutUtf8, DecodesAndReplacesMalformedBytes) {
    const struct {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"Az", U"Az"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x80\xA6", U"\u2026"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xC3", U"\uFFFD"},        // cut short
        {"\xC3(", U"\uFFFD("},      // not a continuation
    };
    // A bad byte costs one replacement character and swallows nothing after it: "\xC3(" keeps its
    // bracket.
    for (const auto& c : cases) EXPECT_EQ(TextLayout::DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(FontLoading, BadFilesAreReportedNotFatal) {
    std::string error;
    EXPECT_EQ(Font::LoadFile("/no/such/font.ttf", error), nullptr);
    EXPECT_EQ(error, "cannot open font file /no/such/font.ttf");
    // The same string receives the second message, which must replace the first.
    EXPECT_EQ(Font::FromBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, error), nullptr);
    EXPECT_EQ(error, "not a TrueType font");
}

}  // namespace
