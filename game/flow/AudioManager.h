#pragma once
// Plays the game's short sound effects and holds the effects and music volumes, restored from
// the store when it is created. Reached through static operations; the first instance created
// is the one they use.
//
// Besides the button click, the moments of a race and of its results each have a sound, asked
// for by the component where the moment happens; they are the player's moments (a bot's jump is
// silent), so a crowd of twenty riders does not drown the mix. The music changes with the part
// of the game (menu, race, results) and dips under the sounds that matter most.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class AudioSource;

enum class MusicPiece { None, Menu, Race, Results };

class AudioManager final : public Component {
public:
    using Clip = std::shared_ptr<const AudioClip>;
    // Raised with a sound's name ("coin", "jump", ...) each time one of the moments' sounds is
    // played, for logs and tests that line sounds up with what happened.
    using d_OnSound = Event<const char*>;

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

    Ref<AudioSource> slideSource;  // loops the slide's hiss under the player's rider
    Clip raceStartClip;
    Clip jumpClip;
    Clip landClip;
    Clip turboClip;
    Clip coilClip;
    Clip knockOutClip;
    Clip powerUpClip;
    Clip overtakeClip;
    Clip finishLineClip;
    Clip pillowClip;
    Clip confettiClip;
    Clip pointsTickClip;
    Clip menuMusic;
    Clip raceMusic;
    Clip resultsMusic;
    Clip finishStinger;  // over the end of the race music, at the music's volume
    float duckLevel = 0.45f;       // music gain under an important sound
    float duckSeconds = 0.9f;      // how long it stays down
    float duckRecoverSeconds = 0.6f;
    float slideVolume = 0.25f;     // the slide's hiss at full speed, on top of the effects volume
    float slideSmoothSeconds = 0.08f;  // the hiss glides to a new level: a hop does not chop it
    float overtakeInterval = 0.6f; // seconds: riders side by side swap places often

    static d_OnSound OnSound;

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

    static void PlayRaceStart();
    static void PlayJump();
    static void PlayLanding();
    static void PlayTurbo();
    static void PlayCoil();
    static void PlayKnockOut();
    static void PlayPowerUp();
    static void PlayOvertake();
    // The bell, and the race music gives way to the finish stinger.
    static void PlayFinishLine();
    static void PlayPillow();
    static void PlayConfetti();
    // `progress` 0..1 through the count: the ticks climb in pitch as the points mount.
    static void PlayPointsTick(float progress);
    // The slide's hiss at `level` (0 silent .. 1 full speed on the floor); `powered` lifts its
    // pitch while the power-up runs.
    static void SetSlide(float level, bool powered);
    static void StopSlide();
    // Starts the piece from its beginning unless it is already playing.
    static void PlayMusic(MusicPiece piece);
    static MusicPiece CurrentMusic();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void PlayOnEffects(const Clip AudioManager::*clip);
    static void Announce(const char* sound);
    void PlayVaried(const Clip& clip, float minPitch, float maxPitch);
    void PlayPitched(const Clip& clip, float pitch);
    void Duck();
    void ApplyMusicVolume();

    float musicVolume_ = 0.5f;
    float sfxVolume_ = 0.5f;
    float duckTimer_ = 0.0f;  // seconds left at the ducked level, then the recovery
    float duck_ = 1.0f;
    float appliedMusicGain_ = -1.0f;
    float slideLevel_ = 0.0f;
    float lastOvertake_ = -1e9f;
    float varied_ = 0.0f;  // where the last varied pitch fell in its range, 0..1
    MusicPiece music_ = MusicPiece::None;
};
