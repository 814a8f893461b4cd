/*
 * Plays effects, a continuous slide sound and music through the audio sources of one registered
 * instance. The static Play calls forward to that instance and announce the sound's name to
 * OnSound. Volume setters update the sources, cached copies and the store together. Music loudness
 * is the player's setting times a duck factor, which some sounds lower and Update brings back.
 * Effects with a changed pitch use a source of their own, so the plain ones keep theirs.
 */
#include "game/flow/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/flow/PersistentKeys.h"

AudioManager* AudioManager::Instance = nullptr;
AudioManager::d_OnSound AudioManager::OnSound;

void AudioManager::Awake() {
    // A second manager in a later scene stays where it is, unregistered.
    if (Instance != nullptr) return;
    Instance = this;
    // Setting what was just read pushes the stored volumes into the sources and the cached copies.
    // It must follow the registration, since the setters reach only the registered instance.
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
        Instance->sfxVolume_ = std::clamp(v, 0.0f, 1.0f);
        // The slide's volume is a product of three factors, so it is worked out again here, after
        // the cached volume changes, without waiting for the next SetSlide.
        if (Instance->slideSource) Instance->slideSource->SetVolume(Instance->sfxVolume_ * Instance->slideVolume * Instance->slideLevel_);
    }
    // Saved even with no instance registered, so the next Awake picks the setting up.
    PersistentKeys::SFXVolume.Write(v);
}

float AudioManager::GetMusicVolume() { return PersistentKeys::MusicVolume.Read(); }

void AudioManager::SetMusicVolume(float v) {
    if (Instance != nullptr && Instance->musicSource) Instance->musicSource->SetVolume(v);
    if (Instance != nullptr) {
        Instance->musicVolume_ = std::clamp(v, 0.0f, 1.0f);
        // Far from any usual gain of 0 to 1, so the next ApplyMusicVolume gets past its threshold
        // and sets the volume again.
        Instance->appliedMusicGain_ = -1.0f;  // a duck under way applies on top of the new volume
    }
    PersistentKeys::MusicVolume.Write(v);
}

void AudioManager::_PlayOneShotRandomPitch(const Clip& clip, float minPitch, float maxPitch) {
    if (!sfxSourcePitch) return;
    // Advances the shared random generator, unlike PlayVaried.
    sfxSourcePitch->SetPitch(Random::Range(minPitch, maxPitch));
    sfxSourcePitch->PlayOneShot(clip, 1.0f);
}

void AudioManager::_PlayOneShot(const Clip& clip) {
    if (sfxSource) sfxSource->PlayOneShot(clip);
}

// Takes a pointer to member so that static callers can name a clip without an instance; it is
// resolved only once one is known to exist.
void AudioManager::PlayOnEffects(const Clip AudioManager::*clip) {
    if (Instance != nullptr) Instance->_PlayOneShot(Instance->*clip);
}

void AudioManager::PlayButtonClick() {
    // The pulse does not depend on an audio manager being registered.
    Haptics::Instance().Pulse(HapticPulse::Soft);
    PlayOnEffects(&AudioManager::buttonClip);
    Announce("button_click");
}

void AudioManager::PlayError() {
    PlayOnEffects(&AudioManager::errorClip);
    Announce("error");
}
void AudioManager::PlayStar() {
    PlayOnEffects(&AudioManager::starClip);
    if (Instance != nullptr) Instance->Duck();
    Announce("star");
}
void AudioManager::PlayCoin() {
    PlayOnEffects(&AudioManager::coinClip);
    Announce("coin");
}
void AudioManager::PlayPurchase() {
    PlayOnEffects(&AudioManager::purchaseClip);
    if (Instance != nullptr) Instance->Duck();
    Announce("purchase");
}
void AudioManager::PlayLevelComplete() {
    PlayOnEffects(&AudioManager::levelComplete);
    if (Instance != nullptr) Instance->Duck();
    Announce("level_complete");
}
void AudioManager::PlayHandClap() {
    PlayOnEffects(&AudioManager::handClap);
    Announce("hand_clap");
}

// Needs a registered manager but not a working source, so subscribers hear of a sound even when
// none was audible.
void AudioManager::Announce(const char* sound) {
    if (Instance != nullptr && OnSound.HasSubscribers()) OnSound.Invoke(sound);
}

void AudioManager::PlayRaceStart() {
    PlayOnEffects(&AudioManager::raceStartClip);
    Announce("race_start");
}

void AudioManager::PlayVaried(const Clip& clip, float minPitch, float maxPitch) {
    // Steps of the golden ratio through the range: never the same pitch twice running, and no
    // draw from the game's random generator, so sounds leave the race's course as it was.
    varied_ = varied_ + 0.618034f;
    // From 0.5 the fraction goes to 0.118, 0.736 and 0.354. For a range of 0.88 to 1.15, 0.118
    // gives a pitch of about 0.912.
    if (varied_ >= 1.0f) varied_ -= 1.0f;
    PlayPitched(clip, minPitch + (maxPitch - minPitch) * varied_);
}

void AudioManager::PlayPitched(const Clip& clip, float pitch) {
    if (!sfxSourcePitch) return;
    sfxSourcePitch->SetPitch(pitch);
    sfxSourcePitch->PlayOneShot(clip, 1.0f);
}

void AudioManager::PlayJump() {
    if (Instance == nullptr) return;
    Instance->PlayVaried(Instance->jumpClip, 0.88f, 1.15f);
    Announce("jump");
}

void AudioManager::PlayLanding() {
    if (Instance == nullptr) return;
    Instance->PlayVaried(Instance->landClip, 0.85f, 1.12f);
    Announce("land");
}

void AudioManager::PlayTurbo() {
    PlayOnEffects(&AudioManager::turboClip);
    Announce("turbo");
}

void AudioManager::PlayCoil() {
    if (Instance == nullptr) return;
    Instance->PlayVaried(Instance->coilClip, 0.95f, 1.08f);
    Announce("coil");
}

void AudioManager::PlayKnockOut() {
    PlayOnEffects(&AudioManager::knockOutClip);
    if (Instance != nullptr) Instance->Duck();
    Announce("knock_out");
}

void AudioManager::PlayPowerUp() {
    PlayOnEffects(&AudioManager::powerUpClip);
    Announce("power_up");
}

void AudioManager::PlayOvertake() {
    if (Instance == nullptr) return;
    const float now = Time::unscaledTime();
    // Calls that come too soon are neither played nor announced and do not move the mark: with an
    // interval of 1 s, calls at 0, 0.6 and 1.2 s play the first and the third. Unscaled time keeps
    // the spacing the same when game time is slowed.
    if (now - Instance->lastOvertake_ < Instance->overtakeInterval) return;
    Instance->lastOvertake_ = now;
    Instance->_PlayOneShot(Instance->overtakeClip);
    Announce("overtake");
}

void AudioManager::PlayFinishLine() {
    if (Instance == nullptr) return;
    AudioManager& a = *Instance;
    a._PlayOneShot(a.finishLineClip);
    if (a.musicSource) {
        a.musicSource->Stop();
        // The stinger uses the music source, which may then count as playing; without this reset,
        // PlayMusic for the same piece could return early and never bring the music back.
        a.music_ = MusicPiece::None;
        a.musicSource->PlayOneShot(a.finishStinger);
    }
    Announce("finish_line");
}

void AudioManager::PlayPillow() {
    PlayOnEffects(&AudioManager::pillowClip);
    Announce("pillow");
}

void AudioManager::PlayConfetti() {
    PlayOnEffects(&AudioManager::confettiClip);
    Announce("confetti");
}

void AudioManager::PlayPointsTick(float progress) {
    if (Instance == nullptr) return;
    // The pitch climbs with progress: 0.9 at 0, 1.15 at one half and 1.4 at 1.
    Instance->PlayPitched(Instance->pointsTickClip, 0.9f + 0.5f * std::clamp(progress, 0.0f, 1.0f));
    Announce("points_tick");
}

// Meant to be called every frame, as each call moves the level only part of the way to its target.
void AudioManager::SetSlide(float level, bool powered) {
    if (Instance == nullptr || !Instance->slideSource) return;
    AudioManager& a = *Instance;
    AudioSource& slide = *a.slideSource;
    const float target = std::clamp(level, 0.0f, 1.0f);
    const float dt = Time::unscaledDeltaTime();
    // With 0.1 s of smoothing and a frame of 0.02 s the share is 0.2, so a level rising from 0 to
    // 1 goes 0.2, 0.36, 0.488. The cap of 1 stops a long frame from overshooting, and no smoothing
    // time means an immediate jump.
    const float share = a.slideSmoothSeconds > 0.0f ? std::min(1.0f, dt / a.slideSmoothSeconds) : 1.0f;
    level = a.slideLevel_ + (target - a.slideLevel_) * share;
    // Moving by shares only creeps towards zero, so the tail is cut to reach real silence.
    if (level < 0.01f && target == 0.0f) level = 0.0f;
    a.slideLevel_ = level;
    const float volume = a.sfxVolume_ * a.slideVolume * level;
    // Ranges from 0.8 at rest to 1.15 at full level, or 1.4 when powered.
    const float pitch = 0.8f + 0.35f * level + (powered ? 0.25f : 0.0f);
    // Small changes are not worth a call into the sound device every frame; silence always is.
    const float step = 0.02f * a.sfxVolume_ * a.slideVolume;
    // The threshold is 2% of the slide's full volume at the current setting. The second test
    // catches a change into or out of silence that is smaller than that.
    if (std::abs(volume - slide.volume()) >= step || (volume == 0.0f) != (slide.volume() == 0.0f))
        slide.SetVolume(volume);
    if (std::abs(pitch - slide.pitch()) >= 0.02f) slide.SetPitch(pitch);
    // At level 0 the sound keeps running silently; only StopSlide ends it.
    if (!slide.isPlaying() && level > 0.0f) slide.Play();
}

void AudioManager::StopSlide() {
    if (Instance == nullptr || !Instance->slideSource) return;
    Instance->slideSource->Stop();
    // The next slide then fades in from silence instead of resuming at the old level.
    Instance->slideLevel_ = 0.0f;
}

void AudioManager::PlayMusic(MusicPiece piece) {
    if (Instance == nullptr || !Instance->musicSource) return;
    AudioManager& a = *Instance;
    // Asking again for the piece that is already playing does not restart it.
    if (piece == a.music_ && a.musicSource->isPlaying()) return;
    const Clip* clip = piece == MusicPiece::Menu      ? &a.menuMusic
                       : piece == MusicPiece::Race    ? &a.raceMusic
                       : piece == MusicPiece::Results ? &a.resultsMusic
                                                      : nullptr;
    // Recorded before the clip is checked, so CurrentMusic names the requested piece even when it
    // has no clip and the source is stopped.
    a.music_ = piece;
    if (clip == nullptr || !*clip) {
        a.musicSource->Stop();
        return;
    }
    if (a.musicSource->clip == *clip && a.musicSource->isPlaying()) return;  // started with the scene
    a.musicSource->clip = *clip;
    a.musicSource->loop = true;
    a.musicSource->Play();
}

MusicPiece AudioManager::CurrentMusic() { return Instance != nullptr ? Instance->music_ : MusicPiece::None; }

void AudioManager::Duck() {
    // The timer covers the hold and the recovery in one countdown. A second call during a duck
    // starts it over instead of adding to it.
    duckTimer_ = duckSeconds + duckRecoverSeconds;
    ApplyMusicVolume();
}

void AudioManager::Update() {
    // An unregistered manager leaves its music source alone.
    if (Instance != this) return;
    if (duckTimer_ > 0.0f) duckTimer_ = std::max(0.0f, duckTimer_ - Time::unscaledDeltaTime());
    ApplyMusicVolume();
}

void AudioManager::ApplyMusicVolume() {
    // Down at once, held, then back up along a straight line.
    const float recovering = std::min(duckTimer_, duckRecoverSeconds);
    // With a duck level of 0.4 and 1 s of recovery, 0.5 s left gives 1 - 0.6 * 0.5 = 0.7, and 0 s
    // left gives 1. The inner test avoids dividing by a recovery time of zero.
    duck_ = duckTimer_ > duckRecoverSeconds
                ? duckLevel
                : 1.0f - (1.0f - duckLevel) * (duckRecoverSeconds > 0.0f ? recovering / duckRecoverSeconds : 0.0f);
    const float gain = musicVolume_ * duck_;
    // Compared with the gain last applied, not last computed, so small steps add up until they are
    // worth a call.
    if (!musicSource || std::abs(gain - appliedMusicGain_) < 0.002f) return;
    appliedMusicGain_ = gain;
    musicSource->SetVolume(gain);
}
