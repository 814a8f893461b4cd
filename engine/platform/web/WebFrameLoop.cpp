#include "engine/platform/web/WebFrameLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace WebFrameLoop {
namespace {

struct Loop {
    Frame frame;
    float maxFrameSeconds = 0.1f;
    double lastMs = -1.0;
    long calls = 0;
};

Loop& Shared() {
    static Loop loop;
    return loop;
}

void Step() {
    Loop& loop = Shared();
    ++loop.calls;
    const double now = emscripten_get_now();
    const float seconds = loop.lastMs < 0.0 ? 1.0f / 60.0f
                                             : std::min(static_cast<float>((now - loop.lastMs) / 1000.0), loop.maxFrameSeconds);
    loop.lastMs = now;
    loop.frame(seconds);
}

}  // namespace

void Run(Frame frame, float maxFrameSeconds) {
    Loop& loop = Shared();
    loop.frame = std::move(frame);
    loop.maxFrameSeconds = maxFrameSeconds;
    // 0 frames per second is the browser's animation frame; true keeps main()'s frame alive.
    emscripten_set_main_loop(Step, 0, 1);
    std::abort();  // not reached: the call above leaves main() for good
}

void Stop() { emscripten_cancel_main_loop(); }

long Calls() { return Shared().calls; }

}  // namespace WebFrameLoop
