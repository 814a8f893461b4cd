#pragma once
// The music: four bars of a bright C–Am–F–G progression with a soft bass, plucked arpeggios
// and a quiet hi-hat, written so its end joins its start.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace MusicLoop {

inline constexpr float kBeatsPerMinute = 112.0f;
inline constexpr int kBars = 4;

std::shared_ptr<const AudioClip> Make();

}  // namespace MusicLoop
