/*
 * Mixes oscillator notes and filtered noise into a float buffer and turns the result into an
 * AudioClip. Add and Noise each run a fresh Envelope sample by sample and sum into samples_, so
 * sounds may overlap. Samples past the end go through Write, which wraps them in a looping buffer
 * and drops them otherwise. Sums may pass 1 while mixing, because Build scales its copy to the
 * wanted peak.
 */
#include "content/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kFadeOut = 0.008f;  // seconds at the end of every note

// One cycle of a sine, read with linear interpolation: far below hearing in error and several
// times cheaper than std::sin for the seconds of music made at start-up.
constexpr int kSineSteps = 4096;

// The one entry beyond the cycle lets the interpolation read i + 1 at i = 4095 without wrapping.
const std::array<float, kSineSteps + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSteps + 1> t{};
        for (int i = 0; i <= kSineSteps; ++i) t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineSteps));
        return t;
    }();
    return table;
}

float Sine(float phase) {  // phase in cycles
    if (phase < 0.0f || phase >= 1.0f) phase -= std::floor(phase);
    const float cycle = phase * kSineSteps;
    // A tiny negative phase can round to exactly 1 once the floor is taken off. Then cycle is
    // 4096, i is held at 4095 and f is 1, which reads the last entry.
    const int i = std::min(static_cast<int>(cycle), kSineSteps - 1);
    const float f = cycle - static_cast<float>(i);
    static const auto& table = SineTable();
    return table[i] + (table[i + 1] - table[i]) * f;
}

float Oscillator(Wave wave, float phase) {  // phase in cycles
    switch (wave) {
        case Wave::Sine: return Sine(phase);
        case Wave::Triangle: {
            const float p = phase < 0.0f || phase >= 1.0f ? phase - std::floor(phase) : phase;
            // Runs from -1 at p = 0 to 1 at p = 0.5 and back, so a note starts at the wave's
            // lowest point and relies on its attack to rise from silence.
            return 1.0f - 4.0f * std::abs(p - 0.5f);
        }
        case Wave::SoftSquare:  // the first odd harmonics only: round, never harsh
            return (Sine(phase) + Sine(3.0f * phase) / 3.0f + Sine(5.0f * phase) / 5.0f) * 0.85f;
    }
    return 0.0f;
}

// Attack, exponential decay and the closing fade; the decay is carried from sample to sample.
class Envelope {
public:
    Envelope(float duration, float attack, float decay, int sampleRate)
        : duration_(duration),
          attack_(attack),
          perAttack_(attack > 0.0f ? 1.0f / attack : 0.0f),
          step_(std::exp(-decay / static_cast<float>(sampleRate))) {}

    // Call once for each sample, in order: the decay moves one step a call whatever t is, and t
    // sets only the rise and the closing fade. Past the duration the fade would turn negative.
    float Next(float t) {
        const float rise = attack_ > 0.0f ? std::min(t * perAttack_, 1.0f) : 1.0f;
        const float end = std::min((duration_ - t) * (1.0f / kFadeOut), 1.0f);
        const float level = rise * fall_ * end;
        fall_ *= step_;
        return level;
    }

private:
    float duration_, attack_, perAttack_, step_;
    float fall_ = 1.0f;
};

}  // namespace

// The buffer's size needs channels_, which is declared before samples_ and so already set. Half a
// second of stereo at 44100 gives 22050 frames and 44100 samples.
ClipSynth::ClipSynth(float seconds, bool loop, int sampleRate, int channels)
    : sampleRate_(sampleRate),
      channels_(channels == 2 ? 2 : 1),
      loop_(loop),
      samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * sampleRate) * static_cast<std::size_t>(channels_)) {}

ClipSynth::PanGains ClipSynth::Pan(float pan) {
    // Equal power, scaled so the centre is unity in each ear.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    // At the centre the angle is 45 degrees and both gains are 1; at -1 the left gain is about
    // 1.41 and the right 0.
    return {std::cos(angle) * std::numbers::sqrt2_v<float>, std::sin(angle) * std::numbers::sqrt2_v<float>};
}

void ClipSynth::Write(std::size_t frame, float value, PanGains gains) {
    // An empty buffer has no frames, and the modulo below would divide by zero.
    if (samples_.empty()) return;
    const std::size_t frames = samples_.size() / static_cast<std::size_t>(channels_);
    if (loop_) frame %= frames;
    if (frame >= frames) return;
    if (channels_ == 1) {
        samples_[frame] += value;
        return;
    }
    samples_[2 * frame] += value * gains.left;
    samples_[2 * frame + 1] += value * gains.right;
}

ClipSynth& ClipSynth::Add(const Note& note) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, note.start) * sampleRate_);
    const int count = static_cast<int>(note.duration * sampleRate_);
    const float glideTo = note.endFrequency > 0.0f ? note.endFrequency : note.frequency;
    Envelope envelope(note.duration, note.attack, note.decay, sampleRate_);
    const PanGains gains = Pan(note.pan);
    const float perSample = 1.0f / static_cast<float>(sampleRate_);
    const float glidePerSecond = note.duration > 0.0f ? (glideTo - note.frequency) / note.duration : 0.0f;
    // Most notes lie wholly inside the buffer: those are written straight into it.
    const std::size_t frames = samples_.size() / static_cast<std::size_t>(channels_);
    // A note that overruns has to take Write for its wrap or cut; out then stays at the buffer's
    // start instead of pointing beyond its end.
    const bool inside = first + static_cast<std::size_t>(std::max(count, 0)) <= frames;
    float* out = samples_.data() + (inside ? first * static_cast<std::size_t>(channels_) : 0);
    float phase = 0.0f;  // kept in [0, 1), so the oscillators need no floor for it
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * perSample;
        const float value = note.amplitude * envelope.Next(t) * Oscillator(note.wave, phase);
        if (!inside) {
            Write(first + static_cast<std::size_t>(i), value, gains);
        } else if (channels_ == 2) {
            out[2 * i] += value * gains.left;
            out[2 * i + 1] += value * gains.right;
        } else {
            out[i] += value;
        }
        // Summing the phase keeps the wave continuous while the pitch glides. One subtraction is
        // enough as long as the frequency stays below the sample rate.
        phase += (note.frequency + glidePerSecond * t) * perSample;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    return *this;
}

ClipSynth& ClipSynth::Noise(float start, float duration, float amplitude, float decay, float lowCut, float highCut,
                            std::uint32_t seed, float pan) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, start) * sampleRate_);
    const int count = static_cast<int>(duration * sampleRate_);
    // One-pole filters: a low-pass at highCut, minus a low-pass at lowCut, leaves the band.
    const float aHigh = 1.0f - std::exp(-kTwoPi * highCut / sampleRate_);
    const float aLow = 1.0f - std::exp(-kTwoPi * lowCut / sampleRate_);
    float below = 0.0f, band = 0.0f;
    // Xorshift never leaves 0, so a seed of 0 would give a constant instead of noise; it sounds
    // the same as seed 1.
    std::uint32_t state = seed ? seed : 1;
    Envelope envelope(duration, 0.001f, decay, sampleRate_);
    const PanGains gains = Pan(pan);
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;  // xorshift: the same burst every run
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
        band += aHigh * (white - band);
        below += aLow * (band - below);
        const float t = static_cast<float>(i) / sampleRate_;
        Write(first + i, amplitude * envelope.Next(t) * (band - below), gains);
    }
    return *this;
}

std::shared_ptr<const AudioClip> ClipSynth::Build(std::string name, float peak) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate_;
    clip->channels = channels_;
    clip->samples = samples_;
    // The peak is taken over both channels together, which keeps the panning. A silent mix skips
    // the scaling, as it would divide by zero.
    float loudest = 0.0f;
    for (float s : clip->samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f)
        for (float& s : clip->samples) s *= peak / loudest;
    return clip;
}
