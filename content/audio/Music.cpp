/*
 * Composes the music pieces and the finish stinger from chord tables. A Score lists phrases of
 * four chords with a texture and a melody rhythm; Composer walks its bars, has a BarWriter
 * synthesize each distinct one, and refers to the same clip wherever that bar returns. Step makes
 * at most one new bar, so a caller can spread the work, and the call that finds none left sets the
 * level of the piece. Take runs the remaining steps and hands over the sequence.
 */
#include "content/audio/Music.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "content/audio/ClipSynth.h"
#include "content/audio/Pitch.h"

namespace Music {
namespace {

using Clip = std::shared_ptr<const AudioClip>;

// The bass is the chord's root, but notes[0] is only the lowest note of the triad: G has bass 55
// and notes 59, 62, 67.
struct Chord {
    int bass;      // MIDI note of the bass, octave 2 to 3
    int notes[3];  // the triad, around middle C
};

// The values index kChordTable, so both must keep the same order; kChords is the count.
enum ChordName { C, Dm, Em, F, G, Am, Bb, kChords };

constexpr Chord kChordTable[kChords] = {
    {48, {60, 64, 67}},  // C
    {50, {62, 65, 69}},  // Dm
    {52, {64, 67, 71}},  // Em
    {53, {60, 65, 69}},  // F
    {55, {59, 62, 67}},  // G
    {45, {60, 64, 69}},  // Am
    {46, {58, 62, 65}},  // Bb
};

// The arpeggio plays in each of these, with four notes a bar in the soft two and eight in the
// others.
enum class Texture {
    Soft,       // pad and a slow arpeggio
    SoftLead,   // the same with a gentle melody
    Groove,     // bass, arpeggio, hat and clap
    Lead,       // the groove with a melody on top
    Breakdown,  // pad, melody an octave up, hat only
};

struct Phrase {
    ChordName chords[4];
    Texture texture;
    int variant;  // which melody rhythm
};

struct Score {
    float beatsPerMinute;
    std::vector<Phrase> form;
};

// Melody rhythms over a bar of eight eighths: the chord tone (0 to 3, 3 the octave) each eighth
// starts, or -1 for none.
constexpr int kRhythms[4][8] = {
    {3, -1, 2, -1, 1, 2, -1, -1},
    {0, 1, 2, -1, 3, -1, 2, -1},
    {2, -1, -1, 3, -1, 2, 1, -1},
    {3, 2, -1, 1, -1, -1, 0, -1},
};

class BarWriter {
public:
    // At 96 beats a minute beat_ is 0.625 s and bar_ 2.5 s. Members are set in the order they are
    // declared, which bar_ and synth_ depend on.
    BarWriter(float beatsPerMinute, const Chord& chord, Texture texture, int variant)
        : beat_(60.0f / beatsPerMinute),
          bar_(4.0f * beat_),
          chord_(chord),
          texture_(texture),
          variant_(variant),
          synth_(bar_, /*loop=*/false, 44100, /*channels=*/2) {}

    // Call once for each writer, since the parts add into synth_ and a second call would play on
    // top of the first. Clap and then Hats draw noise seeds in turn, so swapping them changes how
    // a given seed sounds.
    Clip Build(std::uint32_t seed) {
        seed_ = seed;
        const bool soft = texture_ == Texture::Soft || texture_ == Texture::SoftLead;
        if (soft || texture_ == Texture::Breakdown) Pad();
        Arpeggio(soft ? 4 : 8, soft ? 0.11f : 0.10f);
        if (texture_ == Texture::Groove || texture_ == Texture::Lead) {
            Bass();
            Clap();
        }
        if (texture_ != Texture::Soft) Hats(soft);
        if (texture_ == Texture::SoftLead) Melody(0, 0.09f);
        if (texture_ == Texture::Lead) Melody(0, 0.13f);
        if (texture_ == Texture::Breakdown) Melody(12, 0.10f);
        // Bars are levelled together later, by the piece; keep this bar's own scale.
        return synth_.Build("music_bar", 1.0f);
    }

private:
    // A note that ends inside the bar: cut short with the synthesizer's closing fade if need be.
    void Note(float start, float duration, int midi, float amplitude, Wave wave, float attack, float decay,
              float pan) {
        // The buffer does not loop, so a note running over the end would lose its closing fade and
        // click. At 96 beats a minute the last of four arpeggio notes starts at 1.875 s and is cut
        // from 1 s to 0.623 s.
        const float length = std::min(duration, bar_ - start - 0.002f);
        if (length <= 0.01f) return;
        synth_.Add({.start = start, .duration = length, .frequency = NoteHz(midi), .amplitude = amplitude,
                    .wave = wave, .attack = attack, .decay = decay, .pan = pan});
    }

    void Pad() {
        const float pans[3] = {-0.6f, 0.0f, 0.6f};
        for (int i = 0; i < 3; ++i) Note(0.0f, bar_, chord_.notes[i], 0.05f, Wave::Sine, 0.25f, 0.5f, pans[i]);
    }

    void Arpeggio(int steps, float amplitude) {
        const int shape[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        const float step = bar_ / static_cast<float>(steps);
        for (int e = 0; e < steps; ++e) {
            // Four steps take every second entry of shape, tones 0, 2, 2, 0, which over the C
            // chord are notes 72, 79, 79, 72. Tone 3 is the lowest note an octave up.
            const int s = shape[(e * 8 / steps) % 8];
            const int midi = (s < 3 ? chord_.notes[s] : chord_.notes[0] + 12) + 12;
            Note(e * step, step * 1.6f, midi, amplitude, Wave::Sine, 0.004f, 5.0f, e % 2 == 0 ? -0.35f : 0.35f);
        }
    }

    void Bass() {
        for (int e = 0; e < 8; ++e) {
            // Over the C chord each half bar runs 48, 60, 48, 67: off-beats jump an octave, and
            // the fourth eighth adds a fifth.
            const int midi = chord_.bass + (e % 4 == 3 ? 7 : 0) + (e % 2 == 1 ? 12 : 0);
            Note(e * beat_ / 2, beat_ * 0.45f, midi, 0.16f, Wave::Triangle, 0.006f, 5.0f, 0.0f);
        }
    }

    // Soft textures keep only the off-beats. These bursts are not trimmed as Note trims, but the
    // last one starts an eighth before the bar's end and lasts just 0.05 s.
    void Hats(bool soft) {
        for (int e = 0; e < 8; ++e) {
            if (e % 2 == 0 && soft) continue;
            const float amplitude = e % 2 == 1 ? 0.07f : 0.035f;
            synth_.Noise(e * beat_ / 2, 0.05f, amplitude, 70.0f, 6000.0f, 12000.0f, NextSeed(), 0.3f);
        }
    }

    void Clap() {
        for (int q : {1, 3}) {
            synth_.Noise(q * beat_, 0.12f, 0.14f, 30.0f, 900.0f, 3500.0f, NextSeed(), -0.1f);
            Note(q * beat_, 0.06f, 57, 0.05f, Wave::Triangle, 0.001f, 50.0f, 0.0f);
        }
    }

    void Melody(int octave, float amplitude) {
        const int* rhythm = kRhythms[variant_ % 4];
        for (int e = 0; e < 8; ++e) {
            if (rhythm[e] < 0) continue;
            const int tone = rhythm[e];
            // Over the C chord, rhythm 0 plays notes 84, 79, 76, 79 on eighths 0, 2, 4 and 5.
            const int midi = (tone < 3 ? chord_.notes[tone] : chord_.notes[0] + 12) + 12 + octave;
            Note(e * beat_ / 2, beat_ * 0.8f, midi, amplitude, Wave::Triangle, 0.01f, 3.5f, 0.15f);
        }
    }

    std::uint32_t NextSeed() { return seed_ = seed_ * 1664525u + 1013904223u; }

    float beat_, bar_;
    Chord chord_;
    Texture texture_;
    int variant_;
    ClipSynth synth_;
    std::uint32_t seed_ = 1;
};

// Progressions of four bars, one chord a bar. kTurn stays on C for its last two bars, which share
// one clip.
constexpr ChordName kPopA[4] = {C, G, Am, F};
constexpr ChordName kPopB[4] = {Am, F, C, G};
constexpr ChordName kLift[4] = {F, G, Em, Am};
constexpr ChordName kTurn[4] = {Dm, G, C, C};
constexpr ChordName kCalmA[4] = {F, C, Dm, Bb};
constexpr ChordName kCalmB[4] = {Dm, Bb, F, C};
constexpr ChordName kHomeA[4] = {C, Am, F, G};
constexpr ChordName kHomeB[4] = {F, G, C, Am};

// Leave variant at 0 for textures without a melody: it is part of the key that bars are shared by,
// so another value would synthesize the same notes again.
Phrase P(const ChordName (&chords)[4], Texture texture, int variant = 0) {
    return {{chords[0], chords[1], chords[2], chords[3]}, texture, variant};
}

Score ScoreOf(Piece piece) {
    using T = Texture;
    switch (piece) {
        case Piece::Menu:  // 96 bpm, 40 bars: 100 s
            return {96.0f,
                    {P(kCalmA, T::Soft), P(kCalmA, T::SoftLead, 0), P(kCalmB, T::Soft), P(kCalmB, T::SoftLead, 1),
                     P(kCalmA, T::SoftLead, 2), P(kCalmB, T::Soft), P(kCalmA, T::Soft), P(kCalmB, T::SoftLead, 0),
                     P(kCalmA, T::SoftLead, 1), P(kCalmB, T::SoftLead, 2)}};
        case Piece::Race:  // 124 bpm, 48 bars: 93 s
            return {124.0f,
                    {P(kPopA, T::Soft), P(kPopA, T::Groove), P(kPopB, T::Groove), P(kPopA, T::Lead, 0),
                     P(kPopB, T::Lead, 1), P(kLift, T::Breakdown, 2), P(kTurn, T::Groove), P(kPopA, T::Lead, 1),
                     P(kPopB, T::Lead, 0), P(kLift, T::Groove), P(kTurn, T::Lead, 3), P(kPopA, T::Breakdown, 2)}};
        case Piece::Results:  // 104 bpm, 40 bars: 92 s
            return {104.0f,
                    {P(kHomeA, T::SoftLead, 0), P(kHomeB, T::Groove), P(kHomeA, T::Lead, 1), P(kHomeB, T::Lead, 3),
                     P(kHomeA, T::Breakdown, 2), P(kHomeB, T::SoftLead, 0), P(kHomeA, T::Groove),
                     P(kHomeB, T::Lead, 1), P(kHomeA, T::Lead, 3), P(kHomeB, T::Breakdown, 2)}};
    }
    return {};
}

const char* NameOf(Piece piece) {
    switch (piece) {
        case Piece::Menu: return "music_menu";
        case Piece::Race: return "music_race";
        case Piece::Results: return "music_results";
    }
    return "music";
}

// Every bar of a piece's form in order: its chord, texture and variant.
std::vector<std::tuple<int, int, int>> BarsOf(const Score& score) {
    std::vector<std::tuple<int, int, int>> bars;
    for (const Phrase& phrase : score.form)
        for (ChordName chord : phrase.chords)
            bars.emplace_back(static_cast<int>(chord), static_cast<int>(phrase.texture), phrase.variant);
    return bars;
}

}  // namespace

Composer::Composer(Piece piece) : piece_(piece), sequence_(std::make_shared<AudioClip>()) {
    sequence_->name = NameOf(piece);
    sequence_->channels = 2;
}

bool Composer::Step() {
    const Score score = ScoreOf(piece_);
    const auto form = BarsOf(score);
    // The bars already made are only referred to again; a step ends with one new bar.
    while (next_ < form.size()) {
        const auto& key = form[next_++];
        // A key not met before gets an empty pointer here, which marks the bar as one to make. The
        // menu's 40 bars need just 16: four chords, each in Soft and in SoftLead with three
        // rhythms.
        auto& bar = bars_[key];
        const bool fresh = !bar;
        if (fresh) {
            const auto [chord, texture, variant] = key;
            BarWriter writer(score.beatsPerMinute, kChordTable[chord], static_cast<Texture>(texture), variant);
            // The clip was created as a non-const AudioClip, so casting the const away is allowed;
            // the levelling below has to write its samples.
            bar = std::const_pointer_cast<AudioClip>(writer.Build(++seed_));
        }
        sequence_->sequence.push_back(bar);
        if (fresh) return true;
    }
    if (levelled_) return false;
    // One scale for every bar of the piece, so the form's quiet and full parts keep their balance.
    float loudest = 0.0f;
    for (const auto& [key, bar] : bars_)
        for (float s : bar->samples) loudest = std::max(loudest, std::abs(s));
    // The scaling goes through bars_, where each bar stands once; going through the sequence would
    // scale a repeated bar again at every return.
    constexpr float kPeak = 0.5f;
    if (loudest > 0.0f)
        for (auto& [key, bar] : bars_)
            for (float& s : bar->samples) s *= kPeak / loudest;
    levelled_ = true;
    return false;
}

std::shared_ptr<const AudioClip> Composer::Take() {
    while (Step()) {
    }
    return sequence_;
}

Clip Make(Piece piece) { return Composer(piece).Take(); }

Clip MakeFinishStinger() {
    // The chord ends at 0.38 + 1.5 = 1.88 s, just inside the buffer; a longer one would have its
    // closing fade cut off at 1.9 s.
    ClipSynth s(1.9f, false, 44100, 2);
    const int run[] = {67, 72, 76, 79};  // G5 C6 E6 G6
    for (int i = 0; i < 4; ++i)
        s.Add({.start = i * 0.09f, .duration = 0.3f, .frequency = NoteHz(run[i]), .amplitude = 0.3f,
               .wave = Wave::SoftSquare, .attack = 0.003f, .decay = 7, .pan = -0.3f + 0.2f * i});
    const int chord[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.Add({.start = 0.38f, .duration = 1.5f, .frequency = NoteHz(chord[i]), .amplitude = 0.2f,
               .wave = Wave::Triangle, .attack = 0.01f, .decay = 2.2f, .pan = -0.5f + 0.33f * i});
    s.Noise(0.38f, 1.2f, 0.1f, 3.0f, 6000.0f, 13000.0f, 5, 0.4f);
    return s.Build("finish_stinger", 0.7f);
}

}  // namespace Music
