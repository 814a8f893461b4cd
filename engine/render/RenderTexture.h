#pragma once
// An off-screen colour and depth target a camera can render into. The device side belongs to
// the backend; headless it is only a size.
#include <cstdint>

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }

    // The target Texture2D::ReadPixels reads from; nullptr means the backend's own frame.
    static RenderTexture* active();
    static void SetActive(RenderTexture* target);

private:
    int width_;
    int height_;
    std::uint64_t id_;
};
