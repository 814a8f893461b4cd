#pragma once
// Plays the game's short sound effects and holds the effects and music volumes, restored from
// the store when it is created. Reached through static operations; the first instance created
// is the one they use.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class AudioSource;

class AudioManager final : public Component {
public:
    using Clip = std::shared_ptr<const AudioClip>;

    static AudioManager* Instance;

    Ref<AudioSource> musicSource;
    Ref<AudioSource> sfxSource;
    Ref<AudioSource> sfxSourcePitch;
    Clip buttonClip;
    Clip starClip;
    Clip coinClip;
    Clip purchaseClip;
    Clip levelComplete;
    Clip handClap;
    Clip errorClip;

    static float GetSFXVolume();
    static void SetSFXVolume(float v);
    static float GetMusicVolume();
    static void SetMusicVolume(float v);

    void _PlayOneShotRandomPitch(const Clip& clip, float minPitch, float maxPitch);
    void _PlayOneShot(const Clip& clip);

    // A soft haptic pulse, then the click. Like every Play*, it does nothing before an audio
    // manager exists (a caller's fault, but never worth a crash).
    static void PlayButtonClick();
    static void PlayError();
    static void PlayStar();
    static void PlayCoin();
    static void PlayPurchase();
    static void PlayLevelComplete();
    static void PlayHandClap();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void PlayOnEffects(const Clip AudioManager::*clip);
};
