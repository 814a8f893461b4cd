#pragma once
// The browser's frame loop: one call per animation frame (requestAnimationFrame, so the display's
// rate, and none while the page is hidden) with the real seconds since the last one. The first
// frame counts as 1/60 s; a longer gap (the page was hidden, a debugger stopped) counts as
// `maxFrameSeconds`.
#include <functional>

namespace WebFrameLoop {

using Frame = std::function<void(float seconds)>;

// Starts the loop and never returns: the page runs it from now on, and whatever lives in
// main()'s frame lives as long. Call once.
[[noreturn]] void Run(Frame frame, float maxFrameSeconds);

// Stops calling frames.
void Stop();

// Frames the browser has called so far (the page's diagnostics).
long Calls();

}  // namespace WebFrameLoop
