#pragma once
// A small additive synthesizer for the game's sounds: notes with an attack and an exponential
// decay, pitch glides and filtered noise bursts, mixed into one mono buffer and normalised.
// Every note ends with a short fade, so nothing clicks. A stereo buffer places each note and burst
// with an equal-power pan (centred notes keep their level in both ears). A looping buffer wraps notes that run
// past its end round to its start, so the loop joins seamlessly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

enum class Wave { Sine, Triangle, SoftSquare };

struct Note {
    float start = 0.0f;       // seconds
    float duration = 0.1f;    // seconds
    float frequency = 440.0f; // Hz at the start
    float endFrequency = 0.0f;  // Hz at the end for a glide; 0 keeps the pitch
    float amplitude = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f;    // seconds
    float decay = 6.0f;       // per second: the level falls as exp(-decay × t)
    float pan = 0.0f;         // -1 left .. 1 right; stereo buffers only
};

class ClipSynth {
public:
    ClipSynth(float seconds, bool loop = false, int sampleRate = 44100, int channels = 1);

    ClipSynth& Add(const Note& note);
    // White noise through a band (low and high cut-offs in Hz), for claps, hats and sparkle.
    ClipSynth& Noise(float start, float duration, float amplitude, float decay, float lowCut, float highCut,
                     std::uint32_t seed = 1, float pan = 0.0f);

    int SampleRate() const { return sampleRate_; }
    // Scales the mix so its loudest sample is `peak`.
    std::shared_ptr<const AudioClip> Build(std::string name, float peak = 0.7f) const;

private:
    struct PanGains {
        float left, right;
    };
    static PanGains Pan(float pan);
    void Write(std::size_t frame, float value, PanGains gains);

    int sampleRate_;
    int channels_;
    bool loop_;
    std::vector<float> samples_;
};
