#include "content/audio/MusicLoop.h"

#include "content/audio/ClipSynth.h"
#include "content/audio/Pitch.h"

namespace MusicLoop {

std::shared_ptr<const AudioClip> Make() {
    const float beat = 60.0f / kBeatsPerMinute;
    const float bar = 4.0f * beat;
    ClipSynth synth(kBars * bar, /*loop=*/true);

    // Root (bass) and the chord's notes, one chord per bar: C, Am, F, G.
    const int roots[kBars] = {36, 33, 29, 31};
    const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // The arpeggio's shape over eight eighths: up, then back down past the octave.
    const int shape[8] = {0, 1, 2, 3, 2, 1, 0, 1};

    for (int b = 0; b < kBars; ++b) {
        const float barStart = b * bar;
        for (int q = 0; q < 4; ++q) {
            const int bass = roots[b] + (q % 2 == 1 ? 12 : 0);
            synth.Add({.start = barStart + q * beat, .duration = beat * 0.95f, .frequency = NoteHz(bass),
                       .amplitude = 0.35f, .wave = Wave::Triangle, .attack = 0.01f, .decay = 3.0f});
        }
        for (int e = 0; e < 8; ++e) {
            const int step = shape[e];
            const int note = step < 3 ? chords[b][step] : chords[b][0] + 12;
            synth.Add({.start = barStart + e * beat / 2, .duration = beat * 0.9f, .frequency = NoteHz(note + 12),
                       .amplitude = 0.18f, .wave = Wave::Sine, .attack = 0.004f, .decay = 5.0f});
        }
        // A soft pad under the bar, held across it.
        for (int n : chords[b])
            synth.Add({.start = barStart, .duration = bar, .frequency = NoteHz(n), .amplitude = 0.05f,
                       .wave = Wave::Sine, .attack = 0.3f, .decay = 0.4f});
        for (int e = 0; e < 8; ++e)
            if (e % 2 == 1)
                synth.Noise(barStart + e * beat / 2, 0.06f, 0.12f, 60.0f, 6000.0f, 12000.0f,
                            static_cast<std::uint32_t>(b * 8 + e + 1));
    }
    return synth.Build("music", 0.5f);
}

}  // namespace MusicLoop
