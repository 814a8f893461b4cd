#pragma once
// Sound through OpenAL Soft. A backend owns one device and its context; the engine's sources
// (AudioSource) reach it through AudioBackend::Current().
//
// Choices:
// - Every one-shot gets a voice of its own (an OpenAL source and buffer), so rapid repeats
//   overlap instead of cutting each other off. A one-shot keeps the volume and pitch it started
//   with; only a source's own clip (music) follows later volume and pitch changes.
// - Voices that have finished are reclaimed on the next call. At most kMaxOneShots one-shots sound
//   at once; beyond that the oldest is cut, which nobody hears under a burst of new sounds.
// - Sounds are 2D: mono clips play centred on the listener, the same in both ears; stereo clips
//   (the music) play as they are.
// - While paused (window lost focus) new one-shots are dropped; music started meanwhile begins on
//   resume.
// - Without a sound card the device does not open: Install logs one line and the game runs
//   silent (no backend is current). Tests mix through a loopback device instead and read back
//   what would have been heard.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace audio_detail {
class AlDevice;
class AlVoice;
}  // namespace audio_detail

class OpenAlBackend final : public AudioBackend {
public:
    static constexpr int kMaxOneShots = 32;

    // Opens the system's default output, or the device named. On failure: nullptr and one line
    // in the log.
    static std::unique_ptr<OpenAlBackend> Open(const std::string& deviceName = {});
    // Opens the output like Open and makes it current; without one, sound falls back to silence
    // (no backend current). The caller keeps the result alive while sounds play.
    static std::unique_ptr<OpenAlBackend> Install(const std::string& deviceName = {});

    // Whether this OpenAL can mix into memory (ALC_SOFT_loopback).
    static bool LoopbackAvailable();
    // A device that mixes into memory: stereo float frames at `sampleRate`, rendered on demand
    // with Render. nullptr (and one line) when the extension is missing.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate = 44100);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool IsLoopback() const;
    int SampleRate() const;
    // Loopback only: mixes the next `frames` frames, interleaved left/right (2 × frames floats).
    // Empty on a sound-card device, which mixes on its own.
    std::vector<float> Render(int frames);
    // The same into `out` (2 × frames floats), for a caller that renders every frame.
    void Render(float* out, int frames);
    // Sounds playing (or paused) right now: one-shots still sounding and music started.
    int ActiveVoices();

    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void SourceChanged(const AudioSource& source) override;
    void SetPaused(bool paused) override;

private:
    explicit OpenAlBackend(std::unique_ptr<audio_detail::AlDevice> device);

    void Reclaim();
    void MakeCurrent() const;
    // A clip that cannot play is named once, not at every attempt.
    void ReportOnce(const std::string& error);

    std::unique_ptr<audio_detail::AlDevice> device_;
    std::vector<std::unique_ptr<audio_detail::AlVoice>> oneShots_;  // oldest first
    struct Music {
        const AudioSource* source;
        std::unique_ptr<audio_detail::AlVoice> voice;
    };
    std::vector<Music> music_;
    std::vector<std::string> reported_;
    bool paused_ = false;
};
