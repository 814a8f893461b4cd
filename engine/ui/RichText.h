#pragma once
// The rich-text tags our labels use, parsed into runs for drawing:
//   <color=#rgb> <color=#rgba> <color=#rrggbb> <color=#rrggbbaa> … </color>   (nested: a stack)
//   <u> … </u>                                                              (underline)
//   <align=left|center|right|justified> … </align>                          (paragraph alignment)
// Tag names are case-insensitive; the value may be quoted. A tag we do not know (or a colour
// we cannot read, or a closing tag with nothing open) stays in the text as literal characters.
// Tags left open run to the end of the text. Adjacent text with the same attributes is one run;
// no run is empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

enum class TextAlign { Left, Center, Right, Justified };

struct TextRun {
    std::string text;
    std::optional<Color> color;      // none: the label's own colour
    bool underline = false;
    std::optional<TextAlign> align;  // none: the label's own alignment

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view source);

// The characters of the runs without any tags.
std::string PlainText(const std::vector<TextRun>& runs);
