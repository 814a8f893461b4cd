#pragma once
// The game's sounds, synthesized at start-up: the effects the audio manager plays, the slide's
// loop, and the music of the menu, the race and the results. Made once per run (on first use, or
// ahead of it a step at a time) and shared by every scene.
#include <memory>

#include "engine/audio/AudioClip.h"

class AudioManager;

namespace GameSounds {

using Clip = std::shared_ptr<const AudioClip>;

struct Set {
    Clip buttonClick;
    Clip star;
    Clip coin;
    Clip purchase;
    Clip levelComplete;
    Clip handClap;
    Clip error;
    Clip music;  // the menu's piece; every piece loops seamlessly
    Clip raceStart;
    Clip jump;
    Clip land;
    Clip turbo;
    Clip coil;
    Clip knockOut;
    Clip powerUp;
    Clip overtake;
    Clip finishLine;
    Clip pillow;
    Clip confetti;
    Clip pointsTick;
    Clip slide;  // loops seamlessly
    Clip raceMusic;
    Clip resultsMusic;
    Clip finishStinger;
};

// The set, made now as far as it is not made yet (waiting for a step another thread is in).
const Set& All();
// Makes one more clip, or a bar of music, unless another thread is making one; never waits.
// Whether the set is complete. Lets the splash spread the sounds over its frames.
bool MakeSome();

// Gives `audio` its clips and music pieces, the slide source its loop and, when it has a music
// source, the menu's music (looping).
void FillClips(AudioManager& audio);

}  // namespace GameSounds
