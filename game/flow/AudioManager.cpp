#include "game/flow/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/platform/Haptics.h"
#include "game/flow/PersistentKeys.h"

AudioManager* AudioManager::Instance = nullptr;

void AudioManager::Awake() {
    // A second manager in a later scene stays where it is, unregistered.
    if (Instance != nullptr) return;
    Instance = this;
    SetSFXVolume(GetSFXVolume());
    SetMusicVolume(GetMusicVolume());
}

void AudioManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

float AudioManager::GetSFXVolume() { return PersistentKeys::SFXVolume.Read(); }

void AudioManager::SetSFXVolume(float v) {
    if (Instance != nullptr) {
        if (Instance->sfxSource) Instance->sfxSource->SetVolume(v);
        if (Instance->sfxSourcePitch) Instance->sfxSourcePitch->SetVolume(v);
    }
    PersistentKeys::SFXVolume.Write(v);
}

float AudioManager::GetMusicVolume() { return PersistentKeys::MusicVolume.Read(); }

void AudioManager::SetMusicVolume(float v) {
    if (Instance != nullptr && Instance->musicSource) Instance->musicSource->SetVolume(v);
    PersistentKeys::MusicVolume.Write(v);
}

void AudioManager::_PlayOneShotRandomPitch(const Clip& clip, float minPitch, float maxPitch) {
    if (!sfxSourcePitch) return;
    sfxSourcePitch->SetPitch(Random::Range(minPitch, maxPitch));
    sfxSourcePitch->PlayOneShot(clip, 1.0f);
}

void AudioManager::_PlayOneShot(const Clip& clip) {
    if (sfxSource) sfxSource->PlayOneShot(clip);
}

void AudioManager::PlayOnEffects(const Clip AudioManager::*clip) {
    if (Instance != nullptr) Instance->_PlayOneShot(Instance->*clip);
}

void AudioManager::PlayButtonClick() {
    Haptics::Instance().Pulse(HapticPulse::Soft);
    PlayOnEffects(&AudioManager::buttonClip);
}

void AudioManager::PlayError() { PlayOnEffects(&AudioManager::errorClip); }
void AudioManager::PlayStar() { PlayOnEffects(&AudioManager::starClip); }
void AudioManager::PlayCoin() { PlayOnEffects(&AudioManager::coinClip); }
void AudioManager::PlayPurchase() { PlayOnEffects(&AudioManager::purchaseClip); }
void AudioManager::PlayLevelComplete() { PlayOnEffects(&AudioManager::levelComplete); }
void AudioManager::PlayHandClap() { PlayOnEffects(&AudioManager::handClap); }
