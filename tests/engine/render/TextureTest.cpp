/*
 * Checks texture storage, uploads and PNG output without a real graphics device. Pixel writes stay
 * in CPU memory until Apply, which raises the revision and hands the texture to the current
 * backend if there is one. RecordingBackend stands in for that backend and notes uploads and
 * releases, so the tests can compare them with the texture's own counters.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"

namespace {

// Records what the resources asked of the device.
class RecordingBackend final : public RenderBackend {
public:
    // Being constructed makes this the current backend and being destroyed puts the former one
    // back, so its scope decides which texture calls it sees.
    RecordingBackend() { previous_ = SetCurrent(this); }
    ~RecordingBackend() override { SetCurrent(previous_); }

    void UploadTexture(Texture2D& texture) override {
        ++uploads;
        lastUploadedRevision = texture.revision();
    }
    void ReleaseTexture(const Texture2D& texture) override { released.push_back(texture.id()); }

    int uploads = 0;
    std::uint64_t lastUploadedRevision = 0;
    std::vector<std::uint64_t> released;

private:
    RenderBackend* previous_ = nullptr;
};

TEST(Texture2D, PixelsRoundTripInBothFormats) {
    Texture2D strip(1, 8, TextureFormat::RGBAFloat);
    const Color odd{0.123456f, 1.5f, -0.25f, 0.0f};  // float texels keep values outside 0..1
    strip.SetPixel(0, 5, odd);
    EXPECT_EQ(strip.GetPixel(0, 5), odd);
    EXPECT_EQ(strip.GetPixel(0, 4), Color::Clear());
    // Texels are four floats each in row order. With a width of 1, row 5 starts at float 20 and
    // its green is float 21.
    EXPECT_EQ(strip.RawFloats()[5 * 4 + 1], 1.5f);
    EXPECT_TRUE(strip.RawBytes().empty());

    Texture2D image(4, 2, TextureFormat::RGBA8);
    image.SetPixel(3, 1, {1.0f, 0.5f, 0.0f, 2.0f});
    const Color back = image.GetPixel(3, 1);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_NEAR(back.g, 0.5f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.b, 0.0f);
    EXPECT_FLOAT_EQ(back.a, 1.0f) << "bytes clamp to 0..1";
    // Row 1, column 3 is texel 7, so its green is byte 29. Half of 255 is 127.5, stored as 128.
    EXPECT_EQ(image.RawBytes()[(1 * 4 + 3) * 4 + 1], 128);

    // Out-of-range coordinates clamp to the edge instead of faulting.
    image.SetPixel(10, -3, Color::White());
    EXPECT_EQ(image.GetPixel(3, 0), Color::White());
    EXPECT_EQ(image.GetPixel(99, -99), Color::White());
}

TEST(Texture2D, ApplyCountsAndUploadsOnlyWithABackend) {
    // Made before the backend exists, so its Apply counts without uploading. It also outlives the
    // backend, which keeps its release out of the recorded list.
    Texture2D headless(2, 2);
    headless.SetPixel(0, 0, Color::White());
    headless.Apply();
    EXPECT_EQ(headless.applyCount(), 1);
    EXPECT_EQ(headless.revision(), 1u);

    std::uint64_t releasedId = 0;
    RecordingBackend backend;
    {
        Texture2D texture(1, 4, TextureFormat::RGBAFloat);
        // Kept outside the block because the release is checked after the texture is gone.
        releasedId = texture.id();
        texture.SetPixel(0, 1, Color::White());
        texture.SetPixel(0, 2, Color::White());
        EXPECT_EQ(backend.uploads, 0) << "writes stay on the CPU until Apply";
        texture.Apply();
        texture.Apply();
        EXPECT_EQ(backend.uploads, 2);
        EXPECT_EQ(backend.lastUploadedRevision, 2u);
        EXPECT_EQ(texture.applyCount(), 2);
        EXPECT_NE(texture.id(), headless.id());
    }
    EXPECT_EQ(backend.released, std::vector<std::uint64_t>{releasedId});
}

TEST(Texture2D, EncodesAPng) {
    Texture2D image(3, 2);
    image.Fill({1, 0, 0, 1});
    const std::vector<std::uint8_t> png = image.EncodeToPNG();
    // Must stop the test on failure, since the comparison below reads eight bytes from png without
    // checking its length.
    ASSERT_GT(png.size(), 8u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
}

}  // namespace
