#pragma once
// A text label. With richText on (the default) the string is parsed for our tags into runs
// (RichText.h), once per change. Labels are not raycast targets by default, so captions over a
// button or over the input surface never steal a press.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

enum class TextVerticalAlign { Top, Middle, Bottom };

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string font;  // font name for the renderer; empty is the game's default font
    float fontSize = 36.0f;  // canvas units
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool richText = true;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    // Room for a text of this many bytes, so any text up to it is copied in without allocating.
    void ReserveText(std::size_t bytes) { text_.reserve(bytes); }

    // The runs to draw (one plain run when richText is off; none for an empty string).
    const std::vector<TextRun>& Runs() const;
    // A run's colour as drawn: the run's colour (or the label's), its alpha times the label's
    // alpha and the CanvasGroups above.
    Color RunColor(const TextRun& run) const;
    TextAlign RunAlignment(const TextRun& run) const { return run.align.value_or(alignment); }

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable bool runsValid_ = false;
    mutable bool runsRich_ = true;
};
