#include "content/audio/GameSounds.h"

#include "content/audio/ClipSynth.h"
#include "content/audio/MusicLoop.h"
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
    ClipSynth s(0.8f);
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

}  // namespace

const Set& All() {
    static const Set set{
        .buttonClick = MakeButtonClick(),
        .star = MakeStar(),
        .coin = MakeCoin(),
        .purchase = MakePurchase(),
        .levelComplete = MakeLevelComplete(),
        .handClap = MakeHandClap(),
        .error = MakeError(),
        .music = MusicLoop::Make(),
    };
    return set;
}

void FillClips(AudioManager& audio) {
    const Set& sounds = All();
    audio.buttonClip = sounds.buttonClick;
    audio.starClip = sounds.star;
    audio.coinClip = sounds.coin;
    audio.purchaseClip = sounds.purchase;
    audio.levelComplete = sounds.levelComplete;
    audio.handClap = sounds.handClap;
    audio.errorClip = sounds.error;
    if (audio.musicSource) {
        audio.musicSource->clip = sounds.music;
        audio.musicSource->loop = true;
    }
}

}  // namespace GameSounds
