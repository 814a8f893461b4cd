#pragma once
// The game's window through SDL2: portrait, resizable, high-DPI aware, with an OpenGL ES 3.0
// context (vsync when the driver allows) and the screen render backend on it. Each PollEvents
// carries SDL's events to the engine: mouse and touch into the one pointer (PointerTracker),
// N, F12, Escape, Space and Enter into the key API, the drawable size into the input's screen
// size, and focus loss or minimising into a pause (FocusPause). SDL types stay in here.
#include <memory>
#include <string>

#include "engine/core/Math.h"

class Engine;
class ScreenRenderer;

struct WindowSettings {
    std::string title = "Tubeslide";
    int width = 540;  // window points; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool vsync = true;
};

class SdlWindow {
public:
    // nullptr, with the reason in `error`, when there is no display (SDL's video does not start)
    // or no OpenGL ES 3.0 context can be made.
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void PollEvents(Engine& engine);
    bool QuitRequested() const;
    // Focus lost or minimised: the game is paused.
    bool InBackground() const;
    Vec2 DrawableSize() const;
    bool VsyncOn() const;
    std::string Description() const;

    ScreenRenderer& renderer();
    // Shows the frame drawn since the last Present.
    void Present();

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
