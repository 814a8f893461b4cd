#pragma once
// A component that plays clips: its own clip (music, optionally looping) and one-shots mixed on
// top of it. Volume and pitch apply to everything it plays.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Mixes `oneShot` in once at volume × volumeScale; an empty clip plays nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);

    // One-shots asked of this source so far (what headless runs can check).
    int oneShotCount() const { return oneShotCount_; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool playing_ = false;
    int oneShotCount_ = 0;
};
