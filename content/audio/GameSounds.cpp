#include "content/audio/GameSounds.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <optional>

#include "content/audio/ClipSynth.h"
#include "content/audio/Music.h"
#include "content/audio/Pitch.h"
#include "engine/audio/AudioSource.h"
#include "game/flow/AudioManager.h"

namespace GameSounds {
namespace {

// A short, woody tick.
Clip MakeButtonClick() {
    ClipSynth s(0.06f);
    s.Add({.start = 0, .duration = 0.05f, .frequency = 1400, .endFrequency = 900, .amplitude = 0.6f,
           .wave = Wave::Triangle, .attack = 0.001f, .decay = 70});
    s.Noise(0, 0.012f, 0.3f, 300, 2000, 8000);
    return s.Build("button_click", 0.6f);
}

// Three rising chimes with a sparkle on top.
Clip MakeStar() {
    ClipSynth s(0.7f);
    const int notes[] = {88, 91, 96};  // E6 G6 C7
    for (int i = 0; i < 3; ++i) {
        const float t = i * 0.08f;
        s.Add({.start = t, .duration = 0.5f, .frequency = NoteHz(notes[i]), .amplitude = 0.5f, .decay = 7});
        s.Add({.start = t, .duration = 0.3f, .frequency = NoteHz(notes[i] + 12), .amplitude = 0.12f, .decay = 12});
    }
    s.Noise(0.16f, 0.4f, 0.08f, 9, 7000, 14000, 7);
    return s.Build("star", 0.7f);
}

// The two-note pickup every player knows the meaning of.
Clip MakeCoin() {
    ClipSynth s(0.38f);
    s.Add({.start = 0, .duration = 0.07f, .frequency = NoteHz(83), .amplitude = 0.4f, .wave = Wave::SoftSquare,
           .attack = 0.002f, .decay = 4});
    s.Add({.start = 0.07f, .duration = 0.3f, .frequency = NoteHz(88), .amplitude = 0.4f, .wave = Wave::SoftSquare,
           .attack = 0.002f, .decay = 9});
    return s.Build("coin", 0.6f);
}

// A register's rattle, then a bright major chord.
Clip MakePurchase() {
    ClipSynth s(0.95f);  // the last chord note starts at 0.18 s and rings for 0.7 s
    s.Noise(0, 0.08f, 0.4f, 30, 1500, 6000, 3);
    const int chord[] = {72, 76, 79, 84};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        s.Add({.start = 0.06f + i * 0.04f, .duration = 0.7f, .frequency = NoteHz(chord[i]), .amplitude = 0.3f,
               .wave = Wave::Triangle, .attack = 0.003f, .decay = 5});
    return s.Build("purchase", 0.7f);
}

// A little fanfare: an arpeggio up to a held chord.
Clip MakeLevelComplete() {
    ClipSynth s(1.6f);
    const int run[] = {60, 64, 67, 72};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        s.Add({.start = i * 0.12f, .duration = 0.3f, .frequency = NoteHz(run[i]), .amplitude = 0.35f,
               .wave = Wave::SoftSquare, .attack = 0.004f, .decay = 6});
    for (int n : {72, 76, 79})
        s.Add({.start = 0.5f, .duration = 1.1f, .frequency = NoteHz(n), .amplitude = 0.25f, .wave = Wave::Triangle,
               .attack = 0.01f, .decay = 2.5f});
    s.Add({.start = 0.5f, .duration = 1.1f, .frequency = NoteHz(48), .amplitude = 0.3f, .wave = Wave::Sine,
           .attack = 0.01f, .decay = 2.5f});
    return s.Build("level_complete", 0.75f);
}

// A clap is a few noise bursts a hair apart, with a short tail.
Clip MakeHandClap() {
    ClipSynth s(0.25f);
    for (int i = 0; i < 3; ++i) s.Noise(i * 0.011f, 0.02f, 0.6f, 120, 800, 2500, 11 + i);
    s.Noise(0.033f, 0.2f, 0.5f, 25, 800, 2500, 21);
    return s.Build("hand_clap", 0.7f);
}

// Two low, falling notes: clearly "no", never harsh.
Clip MakeError() {
    ClipSynth s(0.4f);
    s.Add({.start = 0, .duration = 0.14f, .frequency = NoteHz(52), .amplitude = 0.45f, .wave = Wave::SoftSquare,
           .attack = 0.003f, .decay = 5});
    s.Add({.start = 0.16f, .duration = 0.22f, .frequency = NoteHz(48), .endFrequency = NoteHz(47),
           .amplitude = 0.45f, .wave = Wave::SoftSquare, .attack = 0.003f, .decay = 6});
    return s.Build("error", 0.6f);
}


// A rising rush into a bright two-note "go".
Clip MakeRaceStart() {
    ClipSynth s(0.7f);
    s.Add({.start = 0, .duration = 0.25f, .frequency = 300, .endFrequency = 900, .amplitude = 0.2f,
           .wave = Wave::Triangle, .attack = 0.02f, .decay = 2});
    s.Noise(0, 0.25f, 0.25f, 2, 1500, 6000, 31);
    s.Add({.start = 0.2f, .duration = 0.12f, .frequency = NoteHz(79), .amplitude = 0.4f, .wave = Wave::SoftSquare,
           .attack = 0.002f, .decay = 6});
    s.Add({.start = 0.3f, .duration = 0.4f, .frequency = NoteHz(84), .amplitude = 0.4f, .wave = Wave::SoftSquare,
           .attack = 0.002f, .decay = 6});
    return s.Build("race_start", 0.6f);
}

// A small airy lift: heard on every jump, so kept short and quiet.
Clip MakeJump() {
    ClipSynth s(0.16f);
    s.Noise(0, 0.15f, 0.4f, 18, 1200, 5000, 41);
    s.Add({.start = 0, .duration = 0.12f, .frequency = 480, .endFrequency = 820, .amplitude = 0.2f,
           .wave = Wave::Sine, .attack = 0.004f, .decay = 20});
    return s.Build("jump", 0.3f);
}

// The board meeting the tube: a soft knock, not a bang.
Clip MakeLand() {
    ClipSynth s(0.14f);
    s.Add({.start = 0, .duration = 0.1f, .frequency = 320, .endFrequency = 170, .amplitude = 0.5f,
           .wave = Wave::Sine, .attack = 0.002f, .decay = 35});
    s.Noise(0, 0.08f, 0.3f, 45, 400, 2500, 43);
    return s.Build("land", 0.32f);
}

// A quick upward zap.
Clip MakeTurbo() {
    ClipSynth s(0.5f);
    s.Add({.start = 0, .duration = 0.45f, .frequency = 260, .endFrequency = 1100, .amplitude = 0.35f,
           .wave = Wave::SoftSquare, .attack = 0.005f, .decay = 4});
    s.Noise(0.05f, 0.4f, 0.2f, 6, 2500, 9000, 51);
    return s.Build("turbo", 0.55f);
}

// A spring's boing: two glides a fifth apart.
Clip MakeCoil() {
    ClipSynth s(0.42f);
    s.Add({.start = 0, .duration = 0.4f, .frequency = 220, .endFrequency = 700, .amplitude = 0.4f,
           .wave = Wave::Triangle, .attack = 0.003f, .decay = 6});
    s.Add({.start = 0, .duration = 0.3f, .frequency = 330, .endFrequency = 1050, .amplitude = 0.2f,
           .wave = Wave::Sine, .attack = 0.003f, .decay = 8});
    return s.Build("coil", 0.55f);
}

// A thump, then the falling whistle of a rider thrown off the track.
Clip MakeKnockOut() {
    ClipSynth s(0.65f);
    s.Noise(0, 0.09f, 0.6f, 40, 250, 3500, 61);
    s.Add({.start = 0, .duration = 0.12f, .frequency = 300, .endFrequency = 160, .amplitude = 0.5f,
           .wave = Wave::Sine, .attack = 0.001f, .decay = 25});
    s.Add({.start = 0.08f, .duration = 0.55f, .frequency = 1400, .endFrequency = 380, .amplitude = 0.22f,
           .wave = Wave::Sine, .attack = 0.02f, .decay = 3});
    return s.Build("knock_out", 0.62f);
}

// A rising shimmer as the power-up takes hold.
Clip MakePowerUp() {
    ClipSynth s(0.75f);
    const int run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        s.Add({.start = i * 0.055f, .duration = 0.35f, .frequency = NoteHz(run[i]), .amplitude = 0.3f,
               .wave = Wave::Triangle, .attack = 0.003f, .decay = 8});
    s.Noise(0.1f, 0.6f, 0.12f, 5, 6000, 13000, 71);
    return s.Build("power_up", 0.55f);
}

// A quick bright blip up: one place gained.
Clip MakeOvertake() {
    ClipSynth s(0.22f);
    s.Add({.start = 0, .duration = 0.07f, .frequency = NoteHz(88), .amplitude = 0.4f, .wave = Wave::Sine,
           .attack = 0.002f, .decay = 10});
    s.Add({.start = 0.06f, .duration = 0.15f, .frequency = NoteHz(93), .amplitude = 0.4f, .wave = Wave::Sine,
           .attack = 0.002f, .decay = 14});
    return s.Build("overtake", 0.45f);
}

// A bell over a rush of air: the line is crossed.
Clip MakeFinishLine() {
    ClipSynth s(1.2f);
    const float partials[] = {1.0f, 2.0f, 2.76f, 5.4f};
    const float levels[] = {0.4f, 0.2f, 0.12f, 0.06f};
    for (int i = 0; i < 4; ++i)
        s.Add({.start = 0, .duration = 1.15f, .frequency = NoteHz(84) * partials[i], .amplitude = levels[i],
               .wave = Wave::Sine, .attack = 0.002f, .decay = 3.5f + i});
    s.Noise(0, 0.5f, 0.15f, 6, 800, 5000, 81);
    return s.Build("finish_line", 0.62f);
}

// A soft poof into a cushion.
Clip MakePillow() {
    ClipSynth s(0.35f);
    s.Noise(0, 0.3f, 0.5f, 14, 250, 1400, 91);
    s.Add({.start = 0, .duration = 0.2f, .frequency = 240, .endFrequency = 160, .amplitude = 0.3f,
           .wave = Wave::Sine, .attack = 0.01f, .decay = 14});
    return s.Build("pillow", 0.45f);
}

// A pop and a shower of glitter.
Clip MakeConfetti() {
    ClipSynth s(0.9f);
    s.Noise(0, 0.03f, 0.6f, 90, 900, 6000, 101);
    for (int i = 0; i < 6; ++i)
        s.Add({.start = 0.05f + i * 0.07f, .duration = 0.2f, .frequency = NoteHz(96 + (i * 5) % 9), .amplitude = 0.12f,
               .wave = Wave::Sine, .attack = 0.002f, .decay = 18});
    s.Noise(0.04f, 0.8f, 0.15f, 4, 7000, 14000, 103);
    return s.Build("confetti", 0.5f);
}

// One tick of the points counter.
Clip MakePointsTick() {
    ClipSynth s(0.045f);
    s.Add({.start = 0, .duration = 0.04f, .frequency = 1900, .amplitude = 0.5f, .wave = Wave::Triangle,
           .attack = 0.001f, .decay = 90});
    return s.Build("points_tick", 0.35f);
}

// The board's hiss on the painted tube: a steady band of noise that loops without a seam (two
// layers half a loop apart, so where one fades the other carries on).
Clip MakeSlide() {
    constexpr float kLoop = 2.0f;
    ClipSynth s(kLoop, /*loop=*/true);
    s.Noise(0, kLoop, 0.5f, 0, 400, 1600, 111);
    s.Noise(kLoop / 2, kLoop, 0.5f, 0, 400, 1600, 113);
    return s.Build("slide", 0.5f);
}

// How each clip of the set is made: by a function, or as a piece of music a bar at a time.
struct Recipe {
    Clip Set::*clip;
    Clip (*make)();
    Music::Piece piece = Music::Piece::Menu;  // when `make` is empty
};

constexpr Recipe kRecipes[] = {
    {&Set::buttonClick, MakeButtonClick},
    {&Set::star, MakeStar},
    {&Set::coin, MakeCoin},
    {&Set::purchase, MakePurchase},
    {&Set::levelComplete, MakeLevelComplete},
    {&Set::handClap, MakeHandClap},
    {&Set::error, MakeError},
    {&Set::music, nullptr, Music::Piece::Menu},
    {&Set::raceStart, MakeRaceStart},
    {&Set::jump, MakeJump},
    {&Set::land, MakeLand},
    {&Set::turbo, MakeTurbo},
    {&Set::coil, MakeCoil},
    {&Set::knockOut, MakeKnockOut},
    {&Set::powerUp, MakePowerUp},
    {&Set::overtake, MakeOvertake},
    {&Set::finishLine, MakeFinishLine},
    {&Set::pillow, MakePillow},
    {&Set::confetti, MakeConfetti},
    {&Set::pointsTick, MakePointsTick},
    {&Set::slide, MakeSlide},
    {&Set::raceMusic, nullptr, Music::Piece::Race},
    {&Set::resultsMusic, nullptr, Music::Piece::Results},
    {&Set::finishStinger, Music::MakeFinishStinger},
};

// The one set of the run, made a clip or a bar of music a step, by whichever thread asks: a
// worker while the splash plays, the splash itself where there are no threads, or whoever needs
// the set first. One step at a time, under the lock.
class Making {
public:
    // One step, unless another thread is in the middle of one; whether the set is complete.
    bool TryStep() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock.owns_lock()) StepLocked();
        return complete_.load();
    }

    const Set& Finish() {
        while (!complete_.load()) {
            std::lock_guard lock(mutex_);
            StepLocked();
        }
        return set_;
    }

private:
    void StepLocked() {
        if (next_ == std::size(kRecipes)) {
            complete_ = true;
            return;
        }
        const Recipe& recipe = kRecipes[next_];
        if (recipe.make) {
            set_.*recipe.clip = recipe.make();
        } else {
            if (!composer_) composer_.emplace(recipe.piece);
            if (composer_->Step()) return;
            set_.*recipe.clip = composer_->Take();
            composer_.reset();
        }
        if (++next_ == std::size(kRecipes)) complete_ = true;
    }

    std::mutex mutex_;
    std::atomic<bool> complete_ = false;
    Set set_;
    std::size_t next_ = 0;  // into kRecipes
    std::optional<Music::Composer> composer_;  // the piece being made
};

// Never destroyed: a worker may still be in a step when the process exits, and the worker pool,
// made before this, waits for it only after this would have gone.
Making& TheMaking() {
    static Making* const making = new Making;
    return *making;
}

}  // namespace

bool MakeSome() { return TheMaking().TryStep(); }

const Set& All() { return TheMaking().Finish(); }

void FillClips(AudioManager& audio) {
    const Set& sounds = All();
    audio.buttonClip = sounds.buttonClick;
    audio.starClip = sounds.star;
    audio.coinClip = sounds.coin;
    audio.purchaseClip = sounds.purchase;
    audio.levelComplete = sounds.levelComplete;
    audio.handClap = sounds.handClap;
    audio.errorClip = sounds.error;
    audio.raceStartClip = sounds.raceStart;
    audio.jumpClip = sounds.jump;
    audio.landClip = sounds.land;
    audio.turboClip = sounds.turbo;
    audio.coilClip = sounds.coil;
    audio.knockOutClip = sounds.knockOut;
    audio.powerUpClip = sounds.powerUp;
    audio.overtakeClip = sounds.overtake;
    audio.finishLineClip = sounds.finishLine;
    audio.pillowClip = sounds.pillow;
    audio.confettiClip = sounds.confetti;
    audio.pointsTickClip = sounds.pointsTick;
    audio.menuMusic = sounds.music;
    audio.raceMusic = sounds.raceMusic;
    audio.resultsMusic = sounds.resultsMusic;
    audio.finishStinger = sounds.finishStinger;
    if (audio.slideSource) {
        audio.slideSource->clip = sounds.slide;
        audio.slideSource->loop = true;
    }
    if (audio.musicSource) {
        audio.musicSource->clip = sounds.music;
        audio.musicSource->loop = true;
    }
}

}  // namespace GameSounds
