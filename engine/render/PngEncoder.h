#pragma once
// PNG files from RGBA8 pixels whose rows run from the bottom (as textures and read-backs hold
// them); the file's rows run from the top.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace PngEncoder {

// Empty on failure (size mismatch, zero size).
std::vector<std::uint8_t> Encode(int width, int height, std::span<const std::uint8_t> rgbaBottomUp);
// Empty text on success, otherwise what went wrong.
std::string WriteFile(const std::string& path, int width, int height, std::span<const std::uint8_t> rgbaBottomUp);

}  // namespace PngEncoder
