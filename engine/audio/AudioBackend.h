#pragma once
// The device side of sound. One backend is current for the process; with none (headless runs,
// no sound card) sources still keep their state and nothing is heard.
class AudioSource;
struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Mixes `clip` once on top of whatever the source plays, at the source's pitch.
    virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    // Starts or stops the source's own clip (music), honouring its loop flag.
    virtual void Play(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // Volume or pitch of a playing source changed.
    virtual void SourceChanged(const AudioSource& /*source*/) {}
    // Pauses every sound (window lost focus) or resumes it.
    virtual void SetPaused(bool /*paused*/) {}

    static AudioBackend* Current();
    // Makes `backend` current (nullptr for silence) and returns the previous one. Not owned.
    static AudioBackend* SetCurrent(AudioBackend* backend);
};
