// The sound file of --audio-out: its header's sizes match the sound it holds, and sound past
// the most a WAV file can hold is dropped with a message instead of wrapping the sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/WavFile.h"
#include "tests/engine/platform/TempDir.h"

namespace {

// Puts together a little-endian number from its last byte down: 0x90 0x01 0x00 0x00 gives 400. The
// cast matters where char is signed, since 0x90 would otherwise widen to a negative value and set
// the upper bits. All four bytes must lie inside `bytes`.
std::uint32_t Read32(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(WavFile, HeaderSizesMatchTheSoundHeldAndAFullFileSaysSo) {
    constexpr int kFrameBytes = 4;  // 16-bit stereo
    const struct {
        const char* name;
        std::uint32_t limit;
        std::vector<int> writes;  // frames per Write
        std::uint32_t dataBytes;
        bool says;
    } cases[] = {
        {"well within the limit", WavFile::kMaxDataBytes, {60, 60}, 120 * kFrameBytes, false},
        {"exactly the limit", 100 * kFrameBytes, {40, 60}, 100 * kFrameBytes, false},
        {"a write crossing the limit", 100 * kFrameBytes, {60, 60}, 100 * kFrameBytes, true},
        {"writes after the limit", 100 * kFrameBytes, {100, 1, 50}, 100 * kFrameBytes, true},
    };
    const TempDir dir;
    // Limits and expected sizes are in bytes, writes in frames. With a limit of 400 bytes, writes
    // of 60 and 60 frames come to 480, so the second is cut after 40 frames.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path / "heard.wav").string();
        WavFile wav(c.limit);
        ASSERT_EQ(wav.Open(path, 44100), std::nullopt);
        // Two hundred stereo frames, more than the largest single write of 100; each write starts
        // again from the first.
        const std::vector<float> sound(2 * 200, 0.5f);
        for (const int frames : c.writes) wav.Write(sound.data(), frames);
        const std::optional<std::string> error = wav.Close();
        EXPECT_EQ(error.has_value(), c.says) << error.value_or("");
        if (error) {
            EXPECT_NE(error->find("a WAV file can hold no more"), std::string::npos) << *error;
        }

        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Also guards the reads below, which need the full 44-byte header. The field at byte 4
        // counts everything after the first eight bytes, hence 36 plus the sound.
        ASSERT_EQ(bytes.size(), 44u + c.dataBytes);
        EXPECT_EQ(Read32(bytes, 4), 36u + c.dataBytes);
        EXPECT_EQ(Read32(bytes, 40), c.dataBytes);
    }
}

}  // namespace
