#pragma once
// The game's sounds, synthesized at start-up: the effects the audio manager plays, the slide's
// loop, and the music of the menu, the race and the results. Made once per run on first use and
// shared by every scene.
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

const Set& All();

// Gives `audio` its clips and music pieces, the slide source its loop and, when it has a music
// source, the menu's music (looping).
void FillClips(AudioManager& audio);

}  // namespace GameSounds
