#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

TextRun R(const char* text, std::optional<Color> color = {}, bool underline = false,
            std::optional<TextAlign> align = {}) {
    return TextRun{text, color, underline, align};
}

TEST(RichText, ParsesOurTagsIntoRuns) {
    const struct {
        const char* source;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {R("plain")}},
        {"", {}},
        {"<color=#fff>BONUS</color> level", {R("BONUS", kWhite), R(" level")}},
        {"<color=#FF0000>x</color>", {R("x", kRed)}},
        {"<color=\"#00ff00\">x</color>", {R("x", kGreen)}},
        {"<color=#ff000080>x</color>", {R("x", Color(1, 0, 0, 128 / 255.0f))}},
        {"a<u>b</u>c", {R("a"), R("b", {}, true), R("c")}},
        {"<align=left>Tap to go", {R("Tap to go", {}, false, TextAlign::Left)}},
        {"<ALIGN=Right>x</align>y", {R("x", {}, false, TextAlign::Right), R("y")}},
        // Nested colours are a stack; underline inside a colour keeps the colour.
        {"<color=#f00>a<color=#0f0>b</color>c</color>", {R("a", kRed), R("b", kGreen), R("c", kRed)}},
        {"<color=#f00>a<u>b</u></color>", {R("a", kRed), R("b", kRed, true)}},
        // Tags we do not know, bad values and stray closers stay as text.
        {"<b>bold</b>", {R("<b>bold</b>")}},
        {"<color=red>x</color>", {R("<color=red>x</color>")}},
        {"<align=middle>x", {R("<align=middle>x")}},
        {"a</u>b", {R("a</u>b")}},
        {"1 < 2 <u>yes</u>", {R("1 < 2 "), R("yes", {}, true)}},
        // Unclosed: an open tag runs to the end, a '<' with no '>' is text.
        {"<u>under", {R("under", {}, true)}},
        {"<color=#f00>red", {R("red", kRed)}},
        {"a <u", {R("a <u")}},
        // Tags with nothing between them make no empty runs; equal neighbours merge.
        {"<u></u>x<u>y</u><u>z</u>", {R("x"), R("yz", {}, true)}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.source), c.runs) << c.source;
}

TEST(RichText, PlainTextDropsTheTags) {
    EXPECT_EQ(PlainText(ParseRichText("<align=left><color=#fff>LEVEL</color> <u>7</u>")), "LEVEL 7");
}

}  // namespace
