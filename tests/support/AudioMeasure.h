#pragma once
// Measuring sound the way a listener (and a loudness standard) hears it, for tests:
// - integrated loudness in LUFS after ITU-R BS.1770: K-weighting (a high shelf for the head's
//   effect, a high-pass for what the ear barely hears), 400 ms blocks overlapping by 75 %, an
//   absolute gate at -70 LUFS and a relative gate 10 LU under the ungated level;
// - sample peak in dBFS and the count of clipped samples;
// - the share of a signal's energy below a frequency;
// - reading the 16-bit WAV files the game's --audio-out writes.
// Filters are designed for the signal's own sample rate from the analog prototypes, so 44.1 kHz
// measures the same as the standard's 48 kHz tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace audio_measure {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double Step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting filter at `rate` (the standard's analog prototype).
inline Biquad KShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

inline Biquad KHighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

// A second-order Butterworth low-pass (RBJ's cookbook).
inline Biquad LowPass(double rate, double cutoff) {
    const double w = 2.0 * std::numbers::pi * cutoff / rate;
    const double q = 1.0 / std::numbers::sqrt2;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 - c) / 2.0 / a0;
    f.b1 = (1.0 - c) / a0;
    f.b2 = (1.0 - c) / 2.0 / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

// Stereo, interleaved. -inf (as -200) for silence.
inline double IntegratedLufs(const std::vector<float>& interleaved, int rate) {
    const std::size_t frames = interleaved.size() / 2;
    Biquad shelf[2] = {KShelf(rate), KShelf(rate)};
    Biquad pass[2] = {KHighPass(rate), KHighPass(rate)};
    // Mean squares of 100 ms quarters; a block is four consecutive quarters.
    const std::size_t quarter = static_cast<std::size_t>(rate / 10);
    std::vector<double> quarters;
    double sum = 0.0;
    std::size_t inQuarter = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const double y = pass[ch].Step(shelf[ch].Step(interleaved[2 * i + static_cast<std::size_t>(ch)]));
            sum += y * y;
        }
        if (++inQuarter == quarter) {
            quarters.push_back(sum / static_cast<double>(quarter));
            sum = 0.0;
            inQuarter = 0;
        }
    }
    std::vector<double> blocks;
    for (std::size_t q = 3; q < quarters.size(); ++q)
        blocks.push_back((quarters[q - 3] + quarters[q - 2] + quarters[q - 1] + quarters[q]) / 4.0);
    const auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); };
    const auto gatedMean = [&](double gate) {
        double total = 0.0;
        int count = 0;
        for (double z : blocks)
            if (loudness(z) > gate) {
                total += z;
                ++count;
            }
        return count > 0 ? std::optional<double>(total / count) : std::nullopt;
    };
    const std::optional<double> absolute = gatedMean(-70.0);
    if (!absolute) return -200.0;
    const std::optional<double> relative = gatedMean(loudness(*absolute) - 10.0);
    return relative ? loudness(*relative) : -200.0;
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

inline double Dbfs(float level) { return 20.0 * std::log10(std::max(static_cast<double>(level), 1e-10)); }

// Samples at or beyond full scale (in 16-bit terms: at ±32767).
inline int ClippedSamples(const std::vector<float>& samples) {
    return static_cast<int>(std::count_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) >= 0.99997f; }));
}

// The share (0..1) of the energy that lies below `cutoff` Hz, through a fourth-order low-pass.
// `channels` interleaved channels are measured together.
inline double EnergyShareBelow(const std::vector<float>& samples, int channels, int rate, double cutoff) {
    double low = 0.0, all = 0.0;
    for (int ch = 0; ch < channels; ++ch) {
        Biquad first = LowPass(rate, cutoff), second = LowPass(rate, cutoff);
        for (std::size_t i = static_cast<std::size_t>(ch); i < samples.size(); i += static_cast<std::size_t>(channels)) {
            const double y = second.Step(first.Step(samples[i]));
            low += y * y;
            all += static_cast<double>(samples[i]) * samples[i];
        }
    }
    return all > 0.0 ? low / all : 0.0;
}

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// 16-bit PCM only: what --audio-out writes. Empty samples when the file is not such a WAV.
inline Wav ReadWav(const std::string& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    std::size_t at = 12;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = u32(at + 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && bits == 16) {
            const std::size_t end = std::min(bytes.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2)
                wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(i))) / 32767.0f);
            return wav;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

}  // namespace audio_measure
