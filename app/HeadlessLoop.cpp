#include "app/HeadlessLoop.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/LoopStats.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace HeadlessLoop {

namespace {
double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int Run(Engine& engine, const Options& options) {
    Clock::SetMode(Clock::Mode::Simulated);
    std::unique_ptr<OffscreenRenderer> renderer;
    if (options.screenshot || options.stats) {
        std::string error;
        renderer = OffscreenRenderer::Create(kScreenshotWidth, kScreenshotHeight, &error);
        if (!renderer && options.screenshot) {
            std::fprintf(stderr, "tubeslide: cannot take the screenshot: %s\n", error.c_str());
            return 1;
        }
        if (renderer) engine.input().SetScreenSize(Vec2(kScreenshotWidth, kScreenshotHeight));
    }
    engine.scenes().LoadScene(0);

    const int frames = options.frames.value_or(kDefaultFrames);
    LoopStats stats;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.StepFrame(1.0f / 60.0f);
        const bool draw = renderer && (options.stats || i == frames - 1);
        const auto renderStart = std::chrono::steady_clock::now();
        if (draw) renderer->Render();
        stats.AddFrame(MsSince(start), MsSince(renderStart), draw ? &renderer->stats() : nullptr);
    }
    if (renderer && frames == 0) renderer->Render();

    int result = 0;
    if (options.screenshot) {
        if (const auto error = renderer->SaveScreenshot(*options.screenshot)) {
            std::fprintf(stderr, "tubeslide: cannot write the screenshot: %s\n", error->c_str());
            result = 1;
        } else {
            Log::Info("screenshot written to " + *options.screenshot);
        }
    }
    if (options.stats) std::fputs(stats.Summary().c_str(), stdout);
    return result;
}

}  // namespace HeadlessLoop
