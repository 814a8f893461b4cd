#pragma once
// A texture with its pixels kept on the CPU. Reads and writes touch only the CPU copy; Apply()
// sends it to the current render backend (nothing when headless), so a texture painted many
// times in a frame costs one upload. Rows count from the bottom edge, as in texture space.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"

enum class TextureFormat {
    RGBA8,      // four 8-bit channels
    RGBAFloat,  // four 32-bit float channels: reads back exactly what was written
};

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture2D {
public:
    // Pixels start transparent black. `mipChain` is accepted for the device; the CPU copy is level 0.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipChain = false);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // Sampling state; read by the backend whenever it draws with the texture.
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Out-of-range coordinates are clamped to the edge (reads and writes alike), never a fault.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    void Fill(Color color);

    // The CPU copy, row by row from the bottom, four values per pixel. Only the span of the
    // texture's own format is non-empty.
    std::span<float> RawFloats() { return floats_; }
    std::span<const float> RawFloats() const { return floats_; }
    std::span<std::uint8_t> RawBytes() { return bytes_; }
    std::span<const std::uint8_t> RawBytes() const { return bytes_; }

    // Copies the rectangle (x, y, w, h) of the active render target (RenderTexture::active(),
    // or the backend's own frame when none) to (destX, destY) of the CPU copy. Headless: no-op.
    void ReadPixels(int x, int y, int w, int h, int destX, int destY);

    // The CPU copy becomes the device's: bumps the revision and uploads now if a backend is current.
    void Apply();

    // PNG bytes of the CPU copy (top row first, as image files are); empty on failure.
    std::vector<std::uint8_t> EncodeToPNG() const;

    std::uint64_t id() const { return id_; }              // unique per texture, never reused
    std::uint64_t revision() const { return revision_; }  // bumped by Apply
    int applyCount() const { return applyCount_; }

private:
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<float> floats_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
    int applyCount_ = 0;
};
