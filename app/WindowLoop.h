#pragma once
// The game in its window: events, one frame of real (clamped) time, render, present, paced to
// the application's target frame rate on top of vsync. F12 also writes the frame to the data
// folder; --screenshot writes the last frame at exit; --race-log follows each race as it goes.
class Engine;
class SdlWindow;
struct Options;

namespace WindowLoop {

// A frame longer than this (a breakpoint, a dragged window) counts as this long.
inline constexpr float kMaxFrameSeconds = 0.1f;

// Loads the first scene and runs until the window closes, the game quits or --frames ends;
// the process's exit code.
int Run(Engine& engine, SdlWindow& window, const Options& options);

}  // namespace WindowLoop
