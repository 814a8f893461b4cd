#pragma once
// The game without a window: frames of 1/60 s as fast as they come, on the simulated clock.
// With --screenshot (or --stats) it renders offscreen at 540 × 960, the game's portrait frame.
class Engine;
struct Options;

namespace HeadlessLoop {

inline constexpr int kScreenshotWidth = 540;
inline constexpr int kScreenshotHeight = 960;
inline constexpr int kDefaultFrames = 120;

// Loads the first scene and runs; the process's exit code.
int Run(Engine& engine, const Options& options);

}  // namespace HeadlessLoop
