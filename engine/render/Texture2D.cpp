/*
 * Keeps pixels in a single CPU buffer, bytes or floats according to the format, and converts
 * colours on the way in and out. Painting changes only that buffer; Apply hands the texture to the
 * current backend, while ReadPixels brings rendered pixels back into the buffer and needs its own
 * Apply to show on the device.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PngEncoder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace {
// Rounds to the nearest step after clamping, so 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      mipChain_(mipChain),
      id_(RenderBackend::NextResourceId()) {
    // Only the buffer of the chosen format is sized; the other stays empty, so code touching
    // pixels must check the format first.
    const std::size_t values = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (format_ == TextureFormat::RGBAFloat)
        floats_.assign(values, 0.0f);
    else
        bytes_.assign(values, 0);
}

Texture2D::~Texture2D() {
    if (RenderBackend* backend = RenderBackend::Current()) backend->ReleaseTexture(*this);
}

// Returns the position of the red value. At width 4, pixel (1, 2) gives (2 * 4 + 1) * 4 = 36.
std::size_t Texture2D::Index(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    const std::size_t i = Index(x, y);
    if (format_ == TextureFormat::RGBAFloat) {
        floats_[i] = color.r;
        floats_[i + 1] = color.g;
        floats_[i + 2] = color.b;
        floats_[i + 3] = color.a;
    } else {
        bytes_[i] = ToByte(color.r);
        bytes_[i + 1] = ToByte(color.g);
        bytes_[i + 2] = ToByte(color.b);
        bytes_[i + 3] = ToByte(color.a);
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    const std::size_t i = Index(x, y);
    if (format_ == TextureFormat::RGBAFloat) return {floats_[i], floats_[i + 1], floats_[i + 2], floats_[i + 3]};
    return {bytes_[i] / 255.0f, bytes_[i + 1] / 255.0f, bytes_[i + 2] / 255.0f, bytes_[i + 3] / 255.0f};
}

void Texture2D::Fill(Color color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, color);
}

void Texture2D::ReadPixels(int x, int y, int w, int h, int destX, int destY) {
    RenderBackend* backend = RenderBackend::Current();
    std::vector<std::uint8_t> rgba;
    // When the backend cannot read the rectangle, the CPU copy stays as it was.
    if (!backend || w <= 0 || h <= 0 || !backend->ReadPixels(RenderTexture::active(), x, y, w, h, rgba)) return;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int tx = destX + col;
            const int ty = destY + row;
            // Pixels falling outside are dropped here, because SetPixel would clamp them and smear
            // them over the edge.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const std::size_t s = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)) * 4;
            SetPixel(tx, ty, {rgba[s] / 255.0f, rgba[s + 1] / 255.0f, rgba[s + 2] / 255.0f, rgba[s + 3] / 255.0f});
        }
    }
}

void Texture2D::Apply() {
    // The counters rise before the upload, so the backend already sees the new revision, and they
    // rise without a backend too.
    ++revision_;
    ++applyCount_;
    if (RenderBackend* backend = RenderBackend::Current()) backend->UploadTexture(*this);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (format_ == TextureFormat::RGBA8) return PngEncoder::Encode(width_, height_, bytes_);
    // Float pixels are clamped to 0..1 and rounded to 8 bits, so values beyond that range are lost
    // in the PNG.
    std::vector<std::uint8_t> bytes(floats_.size());
    std::transform(floats_.begin(), floats_.end(), bytes.begin(), ToByte);
    return PngEncoder::Encode(width_, height_, bytes);
}
