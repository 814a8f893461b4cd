#pragma once
// The music: one piece for each part of the game (the menu, the race, the results), each over
// ninety seconds before it comes round again, so a player never hears a short loop repeat.
//
// A piece is a sequence of bars. Each distinct bar (a chord in a texture: a soft pad and
// arpeggio, a groove with bass and drums, a lead melody on top, a breakdown) is synthesized once,
// in stereo, and reused wherever the form calls for it; a piece costs the synthesis of its
// distinct bars only. Every note ends inside its bar, so bars join without clicks. The bass sits
// above 150 Hz at its strongest, where a phone's speaker still plays it.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Music {

enum class Piece { Menu, Race, Results };

// A looping sequence clip (see AudioClip).
std::shared_ptr<const AudioClip> Make(Piece piece);

// The short fanfare played over the music's end as the player crosses the finish line.
std::shared_ptr<const AudioClip> MakeFinishStinger();

}  // namespace Music
