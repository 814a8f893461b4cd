#pragma once
// The music: one piece for each part of the game (the menu, the race, the results), each over
// ninety seconds before it comes round again, so a player never hears a short loop repeat.
//
// A piece is a sequence of bars. Each distinct bar (a chord in a texture: a soft pad and
// arpeggio, a groove with bass and drums, a lead melody on top, a breakdown) is synthesized once,
// in stereo, and reused wherever the form calls for it; a piece costs the synthesis of its
// distinct bars only. Every note ends inside its bar, so bars join without clicks. The bass sits
// above 150 Hz at its strongest, where a phone's speaker still plays it.
#include <map>
#include <memory>
#include <tuple>

#include "engine/audio/AudioClip.h"

namespace Music {

enum class Piece { Menu, Race, Results };

// Makes a piece a bar at a time, so the work can be spread over frames: each step synthesizes
// the next distinct bar of the form, and a last one levels them all together.
class Composer {
public:
    explicit Composer(Piece piece);
    // One step; whether any is left.
    bool Step();
    // The piece, with whatever steps were left done now.
    std::shared_ptr<const AudioClip> Take();

private:
    Piece piece_;
    std::size_t next_ = 0;  // the next bar of the form
    bool levelled_ = false;
    std::uint32_t seed_ = 1;
    std::map<std::tuple<int, int, int>, std::shared_ptr<AudioClip>> bars_;  // the distinct ones
    std::shared_ptr<AudioClip> sequence_;
};

// A looping sequence clip (see AudioClip).
std::shared_ptr<const AudioClip> Make(Piece piece);

// The short fanfare played over the music's end as the player crosses the finish line.
std::shared_ptr<const AudioClip> MakeFinishStinger();

}  // namespace Music
