#pragma once
// Places a label's glyphs in its rectangle: lines break at '\n' and wrap at spaces when a word
// would cross the right edge (a single word wider than the label runs over it); each line takes
// the alignment of its first run (so "<align=left>" left-aligns the lines it starts); the block
// of lines sits at the top, middle or bottom. Underlined runs get a bar under their glyphs.
// Units are the label's own (canvas units, origin at its pivot); `pixelsPerUnit` only picks the
// baked font size the glyphs come from.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Rect.h"

class Font;
class Text;
class Texture2D;

struct TextQuad {
    Rect rect;  // in the label's local units
    Rect uv;    // in `atlas`
    Color color;
};

struct TextLayoutResult {
    std::vector<TextQuad> quads;  // glyphs and underlines, in drawing order
    const Texture2D* atlas = nullptr;
    Rect whiteUv;  // a solid patch of `atlas`
    int lineCount = 0;
    Rect bounds;  // around the glyph quads

    void Clear() {
        quads.clear();
        atlas = nullptr;
        lineCount = 0;
        bounds = {};
    }
};

namespace TextLayout {

void Layout(const Text& text, Rect rect, Font& font, float pixelsPerUnit, TextLayoutResult& out);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace TextLayout
