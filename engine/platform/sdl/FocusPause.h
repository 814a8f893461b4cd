#pragma once
// Holds the game still while its window is in the background (focus lost or minimised): the
// time scale is held at 0 and the sound paused. Whatever time scale was set when the window
// went away comes back with it, 0 included (the tutorial's pause stays a pause); a scale the
// game sets while in the background is the one that comes back.
#include "engine/core/Time.h"

class FocusPause {
public:
    // Called every frame with whether the window is in the background now.
    void Update(bool background, Time::State& time);
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float heldScale_ = 1.0f;
};
