#pragma once
// One sound playing: an OpenAL source with buffers holding a copy of the clip (one per distinct
// part of a sequence, queued in order), so the clip may go away while it sounds. Calls go to the current context; the owner makes its device current.
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AudioClip;

namespace audio_detail {

class AlVoice {
public:
    // nullptr and `error` set when the clip cannot be played (no samples, a bad sample rate,
    // OpenAL out of sources).
    static std::unique_ptr<AlVoice> Create(const AudioClip& clip, std::string& error);

    ~AlVoice();
    AlVoice(const AlVoice&) = delete;
    AlVoice& operator=(const AlVoice&) = delete;

    void SetGain(float gain);
    void SetPitch(float pitch);
    void SetLooping(bool loop);

    void Play();
    void Pause();
    // Plays a voice that was paused or never started.
    void Resume();
    // Playing or paused (a voice not yet started counts as sounding).
    bool IsSounding() const;

private:
    AlVoice(unsigned source, std::vector<unsigned> buffers) : source_(source), buffers_(std::move(buffers)) {}

    unsigned source_;
    std::vector<unsigned> buffers_;
};

}  // namespace audio_detail
