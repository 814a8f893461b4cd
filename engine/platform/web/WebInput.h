#pragma once
// The page's touch, mouse and key events into the engine's input, as the window build's: the
// left mouse button or the first finger down owns the one pointer until it lets go
// (PointerTracker), and N, F12, Escape, Space and Enter reach the key API. Touches on the canvas
// are kept from the browser (preventDefault), so the page neither scrolls nor zooms under a
// finger and no mouse events are made up from them. The first touch, click or key also wakes
// the page's sound, which browsers hold until a person acts.
#include "engine/platform/sdl/PointerTracker.h"

class InputState;
class WebCanvas;

class WebInput {
public:
    // Listens on the canvas (pointer) and the window (keys) from now until destroyed; events
    // go into `input`, whose owner must outlive this.
    WebInput(WebCanvas& canvas, InputState& input);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Lets go of a held pointer where it last was (the page went to the background mid-press,
    // so its release may never come).
    void Cancel();

    // For the event callbacks: mouse positions in CSS pixels from the page's corner, touches
    // from the canvas's.
    void Mouse(int eventType, int button, Vec2 client);
    void Touch(int eventType, long finger, Vec2 css);
    void KeyDown(const char* key, bool repeat);

private:
    WebCanvas& canvas_;
    InputState& input_;
    PointerTracker pointer_;
};
