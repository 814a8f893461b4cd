/*
 * Encodes RGBA pixels as PNG in memory through stb_image_write, then optionally saves the bytes
 * with C file calls. WriteFile() relies on Encode() returning an empty vector for any failure, so
 * no file is opened unless there is an image to write.
 */
#include "engine/render/PngEncoder.h"

#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace PngEncoder {

namespace {
// The encoder's write callback: it adds to the end, so the output stays whole however many pieces
// arrive.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> Encode(int width, int height, std::span<const std::uint8_t> rgbaBottomUp) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0) return png;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The size must match exactly, as the row copies below read the full stride times height.
    if (rgbaBottomUp.size() != stride * static_cast<std::size_t>(height)) return png;
    std::vector<std::uint8_t> topDown(rgbaBottomUp.size());
    // Reverses the row order: with height 3, output row 0 comes from input row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(topDown.data() + stride * static_cast<std::size_t>(y),
                    rgbaBottomUp.data() + stride * static_cast<std::size_t>(height - 1 - y), stride);
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, topDown.data(), static_cast<int>(stride)))
        png.clear();
    return png;
}

std::string WriteFile(const std::string& path, int width, int height, std::span<const std::uint8_t> rgbaBottomUp) {
    const std::vector<std::uint8_t> png = Encode(width, height, rgbaBottomUp);
    if (png.empty()) return "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot open " + path + " for writing: " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here; the file is closed even
    // after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return "cannot write " + path;
    return {};
}

}  // namespace PngEncoder
