/*
 * Acts on changes of the background flag, saving the time scale on leaving and restoring it on
 * return.
 */
#include "engine/platform/sdl/FocusPause.h"

#include "engine/audio/AudioBackend.h"

void FocusPause::Update(bool background, Time::State& time) {
    if (background) {
        if (!paused_) {
            paused_ = true;
            heldScale_ = time.timeScale;
            if (AudioBackend* audio = AudioBackend::Current()) audio->SetPaused(true);
        } else if (time.timeScale != 0.0f) {
            // The last call left 0 here, so a non-zero scale, say 0.5, was set since and replaces
            // the saved one.
            heldScale_ = time.timeScale;
        }
        time.timeScale = 0.0f;
        return;
    }
    if (!paused_) return;
    paused_ = false;
    time.timeScale = heldScale_;
    if (AudioBackend* audio = AudioBackend::Current()) audio->SetPaused(false);
}
