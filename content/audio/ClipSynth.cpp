#include "content/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kFadeOut = 0.008f;  // seconds at the end of every note

float Oscillator(Wave wave, float phase) {  // phase in cycles
    const float x = kTwoPi * phase;
    switch (wave) {
        case Wave::Sine: return std::sin(x);
        case Wave::Triangle: {
            const float p = phase - std::floor(phase);
            return 1.0f - 4.0f * std::abs(p - 0.5f);
        }
        case Wave::SoftSquare:  // the first odd harmonics only: round, never harsh
            return (std::sin(x) + std::sin(3 * x) / 3.0f + std::sin(5 * x) / 5.0f) * 0.85f;
    }
    return 0.0f;
}

float Envelope(float t, float duration, float attack, float decay) {
    const float rise = attack > 0.0f ? std::min(t / attack, 1.0f) : 1.0f;
    const float fall = std::exp(-decay * t);
    const float end = std::clamp((duration - t) / kFadeOut, 0.0f, 1.0f);
    return rise * fall * end;
}

}  // namespace

ClipSynth::ClipSynth(float seconds, bool loop, int sampleRate)
    : sampleRate_(sampleRate), loop_(loop), samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * sampleRate)) {}

void ClipSynth::Write(std::size_t index, float value) {
    if (samples_.empty()) return;
    if (loop_) index %= samples_.size();
    if (index < samples_.size()) samples_[index] += value;
}

ClipSynth& ClipSynth::Add(const Note& note) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, note.start) * sampleRate_);
    const int count = static_cast<int>(note.duration * sampleRate_);
    const float glideTo = note.endFrequency > 0.0f ? note.endFrequency : note.frequency;
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sampleRate_;
        const float frequency = note.frequency + (glideTo - note.frequency) * (t / note.duration);
        Write(first + i, note.amplitude * Envelope(t, note.duration, note.attack, note.decay) *
                             Oscillator(note.wave, static_cast<float>(phase)));
        phase += frequency / sampleRate_;
    }
    return *this;
}

ClipSynth& ClipSynth::Noise(float start, float duration, float amplitude, float decay, float lowCut, float highCut,
                            std::uint32_t seed) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, start) * sampleRate_);
    const int count = static_cast<int>(duration * sampleRate_);
    // One-pole filters: a low-pass at highCut, minus a low-pass at lowCut, leaves the band.
    const float aHigh = 1.0f - std::exp(-kTwoPi * highCut / sampleRate_);
    const float aLow = 1.0f - std::exp(-kTwoPi * lowCut / sampleRate_);
    float below = 0.0f, band = 0.0f;
    std::uint32_t state = seed ? seed : 1;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;  // xorshift: the same burst every run
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
        band += aHigh * (white - band);
        below += aLow * (band - below);
        const float t = static_cast<float>(i) / sampleRate_;
        Write(first + i, amplitude * Envelope(t, duration, 0.001f, decay) * (band - below));
    }
    return *this;
}

std::shared_ptr<const AudioClip> ClipSynth::Build(std::string name, float peak) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate_;
    clip->samples = samples_;
    float loudest = 0.0f;
    for (float s : clip->samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f)
        for (float& s : clip->samples) s *= peak / loudest;
    return clip;
}
