/*
 * Loads a TrueType font and rasterises it, one size at a time, into atlases that text looks its
 * glyphs up in. Default goes through LoadFile to FromBytes, which keeps the raw bytes beside the
 * parsed stb_truetype info for the font's whole life. FaceFor picks a baked size and calls Bake
 * the first time that size is wanted, keeping the result in faces_. Bake packs a fixed list of
 * codepoints and stores the glyphs sorted, the order the binary search in FontFace::Find depends
 * on.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// Printable ASCII, Latin-1, and the punctuation and spaces number formats and captions use.
std::vector<int> BakedCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    // These need not be in order (0x2190 follows 0x2193), since Bake sorts before storing.
    for (int c : {0x2009, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x202F, 0x20AC, 0x2191,
                  0x2193, 0x2190, 0x2192, 0x2605, 0x2713})
        cps.push_back(c);
    return cps;
}

constexpr int kWhiteRows = 4;  // a solid strip along the atlas's top edge

}  // namespace

// info points into bytes, so bytes must not change or be freed while info is in use.
struct Font::Impl {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
};

const BakedGlyph* FontFace::Find(char32_t codepoint) const {
    auto at = [&](char32_t cp) -> const BakedGlyph* {
        const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
        if (it == codepoints_.end() || *it != cp) return nullptr;
        return &glyphs_[static_cast<std::size_t>(it - codepoints_.begin())];
    };
    // Bake stores an entry for every codepoint in its list, so a miss here means the codepoint is
    // not on that list.
    if (const BakedGlyph* g = at(codepoint)) return g;
    if (codepoint == 0x00A0 || codepoint == 0x202F || codepoint == 0x2009) return at(U' ');
    return at(U'?');
}

std::unique_ptr<Font> Font::LoadFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open font file " + path;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto font = FromBytes(std::move(bytes), error);
    if (!font) {
        error = path + ": " + error;
        return nullptr;
    }
    font->path_ = path;
    return font;
}

std::unique_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // Under 12 bytes, as with an empty file, the offset becomes -1 and the test below fails before
    // stbtt_InitFont runs. Index 0 takes the first font of a collection.
    const int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), faces_(std::size(kBakedSizes)) {}
// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
Font::~Font() = default;

const std::vector<std::string>& Font::SearchPaths() {
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    };
    return paths;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool searched = false;
    if (searched) return font.get();
    // Set before the search, so a failure is remembered too and later calls return null without
    // reading files or logging again.
    searched = true;
    std::vector<std::string> candidates;
    // An empty variable counts as unset. A path that fails to load still falls through to
    // SearchPaths.
    if (const char* env = std::getenv("TUBESLIDE_FONT"); env && *env) candidates.push_back(env);
    candidates.insert(candidates.end(), SearchPaths().begin(), SearchPaths().end());
    std::string tried;
    for (const std::string& path : candidates) {
        std::string error;
        font = LoadFile(path, error);
        if (font) return font.get();
        tried += (tried.empty() ? "" : "; ") + error;
    }
    Log::Error("UI text: no usable font (" + tried +
               "); install Debian's fonts-dejavu-core or point TUBESLIDE_FONT at a .ttf. Labels are not drawn.");
    return nullptr;
}

const FontFace& Font::FaceFor(float pixelSize) {
    // With sizes 24, 48, 96 and 144, a request for 30 steps past 24 and stops at 48, while 200
    // stops at the last, 144.
    std::size_t index = 0;
    while (index + 1 < std::size(kBakedSizes) && static_cast<float>(kBakedSizes[index]) < pixelSize) ++index;
    if (!faces_[index]) faces_[index] = Bake(kBakedSizes[index]);
    return *faces_[index];
}

float Font::Kerning(const FontFace& face, char32_t left, char32_t right) const {
    // Kerning comes in font units: at 2048 units per em and a 48 pixel face, -128 units give -3
    // pixels.
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(face.pixelSize));
    return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                                    static_cast<int>(right)));
}

std::unique_ptr<FontFace> Font::Bake(int pixelSize) const {
    const std::vector<int> codepoints = BakedCodepoints();
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the size mean the em, not ascent to descent, so glyphs share the
    // scale used for the metrics below and in Kerning.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    // Grow the atlas until every glyph fits; the rows above the packing area stay solid white.
    int width = 256, height = 256;
    std::vector<std::uint8_t> coverage;
    for (;;) {
        coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        stbtt_pack_context pack;
        // Packing starts kWhiteRows down and is that much shorter, so a 256-row atlas offers 252
        // rows. The padding of 2 keeps filtering from picking up neighbouring glyphs.
        bool ok = stbtt_PackBegin(&pack, coverage.data() + static_cast<std::size_t>(width) * kWhiteRows, width,
                                  height - kWhiteRows, width, 2, nullptr) != 0;
        if (ok) {
            ok = stbtt_PackFontRanges(&pack, impl_->bytes.data(), 0, &range, 1) != 0;
            stbtt_PackEnd(&pack);
        }
        // Width doubles first, then height: 256x256, 512x256, 512x512. The width limit ends the
        // loop.
        if (ok || width >= 4096) break;
        (width <= height ? width : height) *= 2;
    }
    // Must follow the loop, because each try clears the whole buffer.
    std::fill(coverage.begin(), coverage.begin() + static_cast<std::ptrdiff_t>(width) * kWhiteRows, std::uint8_t{255});

    auto face = std::make_unique<FontFace>();
    face->pixelSize = pixelSize;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
    face->ascent = static_cast<float>(ascent) * scale;
    face->descent = static_cast<float>(descent) * scale;
    face->lineGap = static_cast<float>(lineGap) * scale;

    // Texture rows count from the bottom; the packer's from the top.
    face->atlas = std::make_shared<Texture2D>(width, height);
    face->atlas->wrapMode = TextureWrapMode::Clamp;
    std::span<std::uint8_t> rgba = face->atlas->RawBytes();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, dst += 4) {
            // Colour is white even where coverage is 0, so filtering at glyph edges blends only
            // alpha and brings in no dark fringe.
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = src[x];
        }
    }
    face->atlas->Apply();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Covers the middle two of the four white rows, leaving one white row on each side for
    // filtering.
    face->whiteUv = {1.0f / w, (h - 3.0f) / h, 2.0f / w, 2.0f / h};

    // Sorts indices rather than the codepoints, because packed[i] belongs to codepoints[i].
    std::vector<std::size_t> order(codepoints.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return codepoints[a] < codepoints[b]; });
    for (std::size_t i : order) {
        const stbtt_packedchar& p = packed[i];
        BakedGlyph g;
        const float top = static_cast<float>(p.y0 + kWhiteRows), bottom = static_cast<float>(p.y1 + kWhiteRows);
        // Flips to a bottom origin: in a 256-row atlas, packer rows 10 to 30 become 14 to 34, so
        // the rect starts at 222/256 and is 20/256 high.
        g.uv = {static_cast<float>(p.x0) / w, (h - bottom) / h, static_cast<float>(p.x1 - p.x0) / w, (bottom - top) / h};
        // The packer's y runs down from the baseline, so a glyph reaching 3 pixels below it has
        // yoff2 = 3 and an offset of -3.
        g.offset = {p.xoff, -p.yoff2};
        g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
        g.advance = p.xadvance;
        if (p.x1 == p.x0) g.size = Vec2(0.0f);
        face->codepoints_.push_back(static_cast<char32_t>(codepoints[i]));
        face->glyphs_.push_back(g);
    }
    return face;
}
