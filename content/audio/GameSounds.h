#pragma once
// The game's sounds, synthesized at start-up: the seven effects the audio manager plays and a
// light looping music track. Made once per run on first use and shared by every scene.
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
    Clip music;  // loops seamlessly
};

const Set& All();

// Gives `audio` its seven effect clips and, when it has a music source, the music (looping).
void FillClips(AudioManager& audio);

}  // namespace GameSounds
