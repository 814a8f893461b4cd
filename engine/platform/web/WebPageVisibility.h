#pragma once
// Holds the game still while its page is hidden (another tab, the phone's home screen, the
// screen off), as the window build does for a window in the background: the time scale held at
// 0 and the sound paused, whatever scale was set coming back with it (FocusPause). The browser
// stops the frame loop of a hidden page, so the pause is applied from the event itself as well
// as every frame. Going hidden also lets go of a held pointer and tells the owner (to save).
#include <functional>

#include "engine/core/Time.h"
#include "engine/platform/sdl/FocusPause.h"

class WebPageVisibility {
public:
    // `time` is the engine's; `onHidden` runs each time the page goes hidden.
    WebPageVisibility(Time::State& time, std::function<void()> onHidden);
    ~WebPageVisibility();
    WebPageVisibility(const WebPageVisibility&) = delete;
    WebPageVisibility& operator=(const WebPageVisibility&) = delete;

    // Called every frame.
    void Update();
    bool hidden() const { return hidden_; }
    bool paused() const { return pause_.paused(); }

    // For the event callback.
    void Changed(bool hidden);

private:
    Time::State& time_;
    std::function<void()> onHidden_;
    FocusPause pause_;
    bool hidden_ = false;
};
