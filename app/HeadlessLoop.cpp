#include "app/HeadlessLoop.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/AudioRecording.h"
#include "app/CommandLine.h"
#include "app/FirstScene.h"
#include "app/LoopStats.h"
#include "app/OpenIfAsked.h"
#include "app/RaceLog.h"
#include "app/RaceReport.h"
#include "app/RobotPlayer.h"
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
    RaceReport report;
    RaceLog raceLog;
    AudioRecording recording;
    if (!OpenIfAsked(report, options.report) || !OpenIfAsked(raceLog, options.raceLog) ||
        !OpenIfAsked(recording, options.audioOut))
        return 1;
    std::unique_ptr<RobotPlayer> robot;
    if (options.autoplay) robot = std::make_unique<RobotPlayer>(options.seed.value_or(1), options.autoplayWait);
    LoadFirstScene(engine, options);

    // Autoplay runs until its races are done; otherwise a fixed number of frames.
    const int frames = options.frames.value_or(robot ? -1 : kDefaultFrames);
    LoopStats stats;
    int result = 0;
    std::size_t reported = 0;
    double secondsWithoutRace = 0.0;
    bool lastDrawn = false;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (robot) robot->Step(engine);
        engine.StepFrame(1.0f / 60.0f);
        recording.Step(1.0 / 60.0);
        raceLog.Step(engine);
        const bool last = robot && robot->results().size() >= static_cast<std::size_t>(options.races);
        const bool draw = renderer && (options.stats || i == frames - 1 || last);
        const auto renderStart = std::chrono::steady_clock::now();
        if (draw) renderer->Render();
        lastDrawn = draw;
        // Every frame's times are kept, so only when they are to be printed.
        if (options.stats) stats.AddFrame(MsSince(start), MsSince(renderStart), draw ? &renderer->stats() : nullptr);
        if (robot)
            for (; reported < robot->results().size(); ++reported) report.Write(robot->results()[reported]);
        // A report or log asked for and lost is a failed run, not a quiet one.
        if (const auto& error = report.Error() ? report.Error() : raceLog.Error()) {
            std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
            result = 1;
            break;
        }
        if (!robot) continue;
        if (last) break;
        // A race that never ends, or a run that never gets to one, is a failure.
        secondsWithoutRace = robot->SecondsInRace() > 0.0 ? 0.0 : secondsWithoutRace + 1.0 / 60.0;
        if (robot->SecondsInRace() > options.maxSeconds ||
            secondsWithoutRace > options.maxSeconds + options.autoplayWait) {
            std::fprintf(stderr, "tubeslide: race %zu did not finish within %g s of simulated time\n",
                         robot->results().size() + 1, options.maxSeconds);
            result = 1;
            break;
        }
    }
    raceLog.Close();
    // The screenshot is of the last frame stepped however the run ended (no frames at all, or a
    // race cut short by its time limit, which the loop leaves without drawing).
    if (renderer && !lastDrawn) renderer->Render();

    if (options.screenshot) {
        if (const auto error = renderer->SaveScreenshot(*options.screenshot)) {
            std::fprintf(stderr, "tubeslide: cannot write the screenshot: %s\n", error->c_str());
            result = 1;
        } else {
            Log::Info("screenshot written to " + *options.screenshot);
        }
    }
    if (options.stats) std::fputs(stats.Summary().c_str(), stdout);
    if (const auto error = recording.Close()) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        result = 1;
    }
    return result;
}

}  // namespace HeadlessLoop
