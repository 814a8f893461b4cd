#pragma once
// A TrueType font baked into glyph atlases with stb_truetype, one atlas per baked size, made on
// first use. Text is drawn from the smallest baked size at or above its on-screen pixel size (the
// largest for bigger text), so glyphs are scaled down a little, never blown up much.
//
// The game's font is found at run time (Default()): $TUBESLIDE_FONT, else the first of
// SearchPaths() that loads (Debian's DejaVu Sans Bold first). Without one the game says so once
// and draws no text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

class Texture2D;

// One glyph of a baked size, in that size's pixels (y up).
struct BakedGlyph {
    Rect uv;               // in the atlas, origin bottom-left
    Vec2 offset{0.0f};     // from the pen on the baseline to the quad's lower-left corner
    Vec2 size{0.0f};       // of the quad; zero for blanks
    float advance = 0.0f;  // pen movement after the glyph
};

class FontFace {
public:
    int pixelSize = 0;       // em size in pixels
    float ascent = 0.0f;     // above the baseline, pixels
    float descent = 0.0f;    // below it (negative)
    float lineGap = 0.0f;
    std::shared_ptr<Texture2D> atlas;  // RGBA8: white, coverage in alpha
    Rect whiteUv;            // a solid patch of the atlas, for underlines

    float LineHeight() const { return ascent - descent + lineGap; }
    // The glyph of `codepoint`; '?' for one the font lacks; nullptr if even that is missing.
    const BakedGlyph* Find(char32_t codepoint) const;

private:
    friend class Font;
    std::vector<char32_t> codepoints_;  // sorted
    std::vector<BakedGlyph> glyphs_;    // parallel to codepoints_
};

class Font {
public:
    static constexpr int kBakedSizes[] = {24, 48, 96, 144};

    // nullptr, with the reason in `error`, when the file cannot be read or is not a font.
    static std::unique_ptr<Font> LoadFile(const std::string& path, std::string& error);
    static std::unique_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The game's font, looked for once; nullptr (reported once) when none can be loaded.
    static Font* Default();
    static const std::vector<std::string>& SearchPaths();

    // The baked size to draw text of `pixelSize` on-screen pixels per em with (baked on first use).
    const FontFace& FaceFor(float pixelSize);
    // Extra pen movement between two glyphs, in pixels of `face`.
    float Kerning(const FontFace& face, char32_t left, char32_t right) const;

    const std::string& path() const { return path_; }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<FontFace> Bake(int pixelSize) const;

    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<FontFace>> faces_;  // by kBakedSizes index, null until baked
    std::string path_;
};
