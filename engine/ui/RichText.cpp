/*
 * Splits a marked-up string into runs of equally styled text in one pass from left to right. Plain
 * stretches go straight to Emit with the style in force; a bracketed piece goes to ApplyTag, which
 * either changes that style and yields no text or refuses it, and then the bracket is emitted as
 * text. Since Emit joins neighbours that look alike, tags without visible effect don't split the
 * text.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace {

// The formatting in force at the current position. Colours and alignments are stacks, so a closing
// tag restores the enclosing value; underline needs only a depth.
struct Style {
    std::vector<Color> colors;
    int underline = 0;
    std::vector<TextAlign> aligns;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which bytes above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view v) {
    if (v.empty() || v.front() != '#') return std::nullopt;
    v.remove_prefix(1);
    const bool shortForm = v.size() == 3 || v.size() == 4;
    if (!shortForm && v.size() != 6 && v.size() != 8) return std::nullopt;
    const std::size_t width = shortForm ? 1 : 2;
    // Alpha starts at 1 and stays so when only three channels are given.
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * width < v.size(); ++i) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int d = HexDigit(v[i * width + k]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Multiplying by 17 doubles the digit: 8 becomes 136, the same as 88, and f becomes 255.
        channel[i] = (shortForm ? value * 17 : value) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

std::optional<TextAlign> ParseAlign(std::string_view v) {
    const std::string s = Lower(Unquote(v));
    if (s == "left") return TextAlign::Left;
    if (s == "center") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    if (s == "justified") return TextAlign::Justified;
    return std::nullopt;
}

// Applies the tag between '<' and '>'; false when it is not one of ours (it then stays text).
bool ApplyTag(std::string_view tag, Style& style) {
    if (!tag.empty() && tag.front() == '/') {
        const std::string name = Lower(tag.substr(1));
        // Each closing tag pops its own stack, so tags of different kinds may overlap without
        // being properly nested.
        if (name == "color" && !style.colors.empty()) style.colors.pop_back();
        else if (name == "u" && style.underline > 0) --style.underline;
        else if (name == "align" && !style.aligns.empty()) style.aligns.pop_back();
        else return false;
        return true;
    }
    const std::size_t eq = tag.find('=');
    const std::string name = Lower(tag.substr(0, eq));
    if (eq == std::string_view::npos) {
        if (name != "u") return false;
        ++style.underline;
        return true;
    }
    const std::string_view value = Unquote(tag.substr(eq + 1));
    if (name == "color") {
        const auto c = ParseHexColor(value);
        // Refused before anything is pushed, so a bad value leaves the style untouched. Its
        // closing tag will then pop an outer colour if one is open.
        if (!c) return false;
        style.colors.push_back(*c);
        return true;
    }
    if (name == "align") {
        const auto a = ParseAlign(value);
        if (!a) return false;
        style.aligns.push_back(*a);
        return true;
    }
    return false;
}

void Emit(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
    if (text.empty()) return;
    TextRun run;
    if (!style.colors.empty()) run.color = style.colors.back();
    run.underline = style.underline > 0;
    if (!style.aligns.empty()) run.align = style.aligns.back();
    if (!runs.empty()) {
        TextRun& last = runs.back();
        // Compares the resulting look, not the tags: "a<u></u>b" comes out as one run "ab".
        if (last.color == run.color && last.underline == run.underline && last.align == run.align) {
            last.text.append(text);
            return;
        }
    }
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view source) {
    std::vector<TextRun> runs;
    Style style;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            const std::size_t next = source.find('<', i);
            const std::size_t end = next == std::string_view::npos ? source.size() : next;
            Emit(runs, style, source.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t close = source.find('>', i + 1);
        if (close != std::string_view::npos && ApplyTag(source.substr(i + 1, close - i - 1), style)) {
            i = close + 1;
        } else {
            // Only the bracket is consumed, so a real tag right after it is still found: "<<u>"
            // gives a literal "<" and then starts underlining.
            Emit(runs, style, "<");
            ++i;
        }
    }
    return runs;
}

std::string PlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) out += r.text;
    return out;
}
