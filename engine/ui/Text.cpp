/*
 * Parses the string lazily, on the first Runs() after a change, and reuses the result until then.
 */
#include "engine/ui/Text.h"

#include "engine/ui/CanvasGroup.h"

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    runsValid_ = false;
}

const std::vector<TextRun>& Text::Runs() const {
    // richText is a public field, so a switch is noticed here by comparison.
    if (runsValid_ && runsRich_ == richText) return runs_;
    runs_.clear();
    if (richText) runs_ = ParseRichText(text_);
    else if (!text_.empty()) runs_.push_back(TextRun{text_, {}, false, {}});
    runsValid_ = true;
    runsRich_ = richText;
    return runs_;
}

Color Text::RunColor(const TextRun& run) const {
    Color c = run.color.value_or(color);
    // Only for tagged runs; otherwise c already carries the label's alpha.
    if (run.color) c.a *= color.a;
    c.a *= CanvasGroup::AlphaOf(sceneObject());
    return c;
}
