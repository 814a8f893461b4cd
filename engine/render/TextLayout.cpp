/*
 * Turns a label's styled runs into coloured quads. Layout flattens the runs into one list of
 * characters with scaled advances, breaks that list into lines, then walks the lines from the top
 * down, emitting glyph quads and underline bars. Characters keep the index of their run, which is
 * how colour, underline and alignment are found again after wrapping.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace TextLayout {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. Bytes C3
// A9 start from 0x03 and become (0x03 << 6) | 0x29 = U+00E9.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Catches a bad lead byte or a sequence cut off by the end of the text, before the loop
        // below indexes past it. The added 1 keeps plain ASCII in the last position valid.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // 41 gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Char {
    char32_t cp;
    int run;
    float advance;  // label units, kerning with the previous character included
};

struct Line {
    std::size_t begin, end;  // [begin, end) of the characters
    float width;
};

float Width(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i) w += chars[i].advance;
    // Trailing blanks do not count toward alignment.
    for (std::size_t i = end; i > begin && chars[i - 1].cp == U' '; --i) w -= chars[i - 1].advance;
    return w;
}

}  // namespace

void Layout(const Text& text, Rect rect, Font& font, float pixelsPerUnit, TextLayoutResult& out) {
    out.Clear();
    const std::vector<TextRun>& runs = text.Runs();
    if (runs.empty() || text.fontSize <= 0.0f) return;
    const FontFace& face = font.FaceFor(text.fontSize * std::max(pixelsPerUnit, 0.0f));
    out.atlas = face.atlas.get();
    out.whiteUv = face.whiteUv;
    // Converts baked pixels to label units. Font size 20 at 2 pixels per unit asks for a 40 pixel
    // face; if the face has that size, the scale is 0.5.
    const float scale = text.fontSize / static_cast<float>(face.pixelSize);

    std::vector<Char> chars;
    std::vector<Color> runColors;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runColors.push_back(text.RunColor(runs[r]));
        for (char32_t cp : DecodeUtf8(runs[r].text)) {
            if (cp == U'\r') continue;
            chars.push_back({cp, static_cast<int>(r), 0.0f});
        }
    }
    // Kerning is added to the second character of a pair, even across runs, but not after a line
    // break. A character without a glyph adds no advance of its own.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == U'\n') continue;
        const BakedGlyph* g = face.Find(chars[i].cp);
        float advance = g ? g->advance : 0.0f;
        if (i > 0 && chars[i - 1].cp != U'\n') advance += font.Kerning(face, chars[i - 1].cp, chars[i].cp);
        chars[i].advance = advance * scale;
    }

    // Greedy word wrap.
    std::vector<Line> lines;
    std::size_t start = 0;
    std::size_t lastSpace = std::string::npos;
    float pen = 0.0f;
    // Runs one step past the last character so that the final line is closed like one ending in
    // '\n'. Text ending in '\n' therefore gets an empty last line.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == U'\n') {
            lines.push_back({start, i, Width(chars, start, i)});
            start = i + 1;
            lastSpace = std::string::npos;
            pen = 0.0f;
            continue;
        }
        // A space only marks a break point and never wraps by itself. With width 6 and unit
        // advances, "aaaa bbbb" breaks when the second b would reach 7; the first line is [0, 4)
        // and the next starts at 5, dropping the space.
        if (chars[i].cp == U' ') lastSpace = i;
        else if (pen + chars[i].advance > rect.width && lastSpace != std::string::npos && lastSpace > start) {
            lines.push_back({start, lastSpace, Width(chars, start, lastSpace)});
            start = lastSpace + 1;
            lastSpace = std::string::npos;
            pen = 0.0f;
            // The part of the word already passed moves to the new line, so its advances are
            // counted again.
            for (std::size_t k = start; k < i; ++k) pen += chars[k].advance;
        }
        pen += chars[i].advance;
    }
    out.lineCount = static_cast<int>(lines.size());

    const float lineHeight = face.LineHeight() * scale;
    const float block = lineHeight * static_cast<float>(lines.size());
    float top = rect.y + rect.height;
    // Splits the spare height evenly: height 100 with a block of 40 puts the top at 70 and the
    // block's bottom at 30.
    if (text.verticalAlignment == TextVerticalAlign::Middle) top = rect.y + (rect.height + block) * 0.5f;
    else if (text.verticalAlignment == TextVerticalAlign::Bottom) top = rect.y + block;

    const float underlineOffset = text.fontSize * 0.12f;
    const float underlineThickness = std::max(text.fontSize * 0.07f, 1.0f);
    Vec2 lo(0.0f), hi(0.0f);
    bool any = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // An empty line has no first run to ask, so it takes the label's alignment.
        const TextAlign align = line.begin < line.end ? text.RunAlignment(runs[static_cast<std::size_t>(chars[line.begin].run)])
                                                      : text.alignment;
        float x = rect.x;
        if (align == TextAlign::Center) x += (rect.width - line.width) * 0.5f;
        else if (align == TextAlign::Right) x += rect.width - line.width;
        const float baseline = top - face.ascent * scale - lineHeight * static_cast<float>(l);

        float underlineStart = 0.0f;
        int underlineRun = -1;
        // Closes the open bar at `endX`, and does nothing when no bar is open.
        auto endUnderline = [&](float endX) {
            if (underlineRun < 0) return;
            if (endX > underlineStart)
                out.quads.push_back({{underlineStart, baseline - underlineOffset - underlineThickness, endX - underlineStart,
                                      underlineThickness},
                                     face.whiteUv, runColors[static_cast<std::size_t>(underlineRun)]});
            underlineRun = -1;
        };
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            const float penX = x;
            const bool underline = runs[static_cast<std::size_t>(c.run)].underline;
            // Closing comes before opening, so two neighbouring underlined runs get separate bars,
            // each in its own colour.
            if (underlineRun >= 0 && (!underline || c.run != underlineRun)) endUnderline(penX);
            if (underline && underlineRun < 0) {
                underlineRun = c.run;
                underlineStart = penX;
            }
            // The advance holds the kerning before the glyph; the glyph sits after it.
            const BakedGlyph* g = face.Find(c.cp);
            // Recovers the kerning from the stored advance: a glyph advance of 10 at scale 0.5
            // with a stored 4.5 gives -0.5.
            const float kern = g ? c.advance - g->advance * scale : 0.0f;
            if (g && g->size.x > 0.0f) {
                const Rect quad{penX + kern + g->offset.x * scale, baseline + g->offset.y * scale, g->size.x * scale,
                                g->size.y * scale};
                out.quads.push_back({quad, g->uv, runColors[static_cast<std::size_t>(c.run)]});
                // The first glyph seeds the box; growing it from (0, 0) would stretch the bounds
                // to the origin.
                lo = any ? glm::min(lo, quad.min()) : quad.min();
                hi = any ? glm::max(hi, quad.max()) : quad.max();
                any = true;
            }
            x += c.advance;
        }
        float end = x;
        // Takes trailing blanks off again so the bar stops at the last visible character; a bar
        // that began within those blanks is dropped.
        for (std::size_t i = line.end; i > line.begin && chars[i - 1].cp == U' '; --i) end -= chars[i - 1].advance;
        endUnderline(end);
    }
    if (any) out.bounds = Rect::MinMax(lo, hi);
}

}  // namespace TextLayout
