#include "engine/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.89f;
constexpr int kLookAhead = 220;

// Stereo frames of a sine at `level`, the same in both ears.
std::vector<float> Sine(float level, float hz, float seconds) {
    std::vector<float> out;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const float s = level * std::sin(2.0f * std::numbers::pi_v<float> * hz * i / kRate);
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

float Peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i) peak = std::max(peak, std::abs(v[i]));
    return peak;
}

TEST(PeakLimiter, QuietSoundPassesUnchangedOnlyLater) {
    PeakLimiter limiter(kCeiling, kLookAhead, 0.08f, kRate);
    const std::vector<float> in = Sine(0.5f, 440.0f, 0.2f);
    std::vector<float> out = in;
    limiter.Process(out.data(), static_cast<int>(out.size() / 2));
    const std::size_t lag = 2 * static_cast<std::size_t>(limiter.LatencyFrames());
    for (std::size_t i = lag; i < out.size(); i += 97) ASSERT_FLOAT_EQ(out[i], in[i - lag]) << i;
    EXPECT_FLOAT_EQ(limiter.CurrentGain(), 1.0f);
}

TEST(PeakLimiter, NothingPassesTheCeilingWhateverComesIn) {
    const struct {
        const char* what;
        std::vector<float> in;
    } cases[] = {
        {"a steady overload", Sine(2.5f, 220.0f, 0.3f)},
        {"a sudden burst out of silence",
         [] {
             std::vector<float> v(2 * 4410, 0.0f);
             std::vector<float> burst = Sine(4.0f, 3000.0f, 0.05f);
             v.insert(v.end(), burst.begin(), burst.end());
             return v;
         }()},
        {"a single full-scale sample", [] {
             std::vector<float> v(2000, 0.0f);
             v[1000] = 1.0f;
             v[1001] = -3.0f;
             return v;
         }()},
        {"nonsense", std::vector<float>{NAN, INFINITY, -INFINITY, 0.5f, 2.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        PeakLimiter limiter(kCeiling, kLookAhead, 0.08f, kRate);
        std::vector<float> out = c.in;
        // In the small pieces a frame of the game renders, to catch state lost between calls.
        for (std::size_t at = 0; at < out.size(); at += 2 * 735)
            limiter.Process(out.data() + at, static_cast<int>(std::min<std::size_t>(735, (out.size() - at) / 2)));
        EXPECT_LE(Peak(out), kCeiling) << c.what;
        for (float s : out) ASSERT_TRUE(std::isfinite(s)) << c.what;
    }
}

TEST(PeakLimiter, AfterALoudMomentTheLevelComesBack) {
    PeakLimiter limiter(kCeiling, kLookAhead, 0.08f, kRate);
    std::vector<float> signal = Sine(1.8f, 440.0f, 0.1f);
    const std::vector<float> quiet = Sine(0.4f, 440.0f, 1.0f);
    signal.insert(signal.end(), quiet.begin(), quiet.end());
    limiter.Process(signal.data(), static_cast<int>(signal.size() / 2));
    // Limited hard while loud, not pumping: the loud part sits at the ceiling, not far under it.
    EXPECT_GT(Peak(signal, 2000, 8000), 0.8f * kCeiling);
    // Half a second after, the quiet part is as loud as it came in.
    EXPECT_NEAR(Peak(signal, signal.size() - 8000), 0.4f, 0.01f);
}

}  // namespace
