/*
 * Runs the game in a window until something asks it to end, and returns the exit code. Each turn
 * of the loop measures the time since the last one, collects window events, lets the robot add its
 * own, steps the engine, feeds the recording and the logs from that step, then draws, presents and
 * sleeps. The order matters: input must be in place before the step, and the logs read the state
 * the step has just left.
 */
#include "app/WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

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
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/ScreenRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/camera/SR_RenderCamera.h"

namespace WindowLoop {

namespace {

using SteadyClock = std::chrono::steady_clock;

double MsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A failed screenshot is only logged; it changes neither the run nor the exit code.
void SaveScreenshot(const ScreenRenderer& renderer, const std::string& path) {
    if (const auto error = renderer.SaveScreenshot(path)) Log::Error("Screenshot not written: " + *error);
    else Log::Info("screenshot written to " + path);
}

}  // namespace

int Run(Engine& engine, SdlWindow& window, const Options& options) {
    Clock::SetMode(Clock::Mode::System);
    RaceLog raceLog;
    RaceReport report;
    AudioRecording recording;
    // Opened before the first scene loads, so an output that cannot be written ends the run before
    // any play. The chain stops at the first failure.
    if (!OpenIfAsked(raceLog, options.raceLog) || !OpenIfAsked(report, options.report) ||
        !OpenIfAsked(recording, options.audioOut))
        return 1;
    // The robot plays in the window as it does headless, for a person to watch (and hear).
    std::unique_ptr<RobotPlayer> robot;
    if (options.autoplay) robot = std::make_unique<RobotPlayer>(options.seed.value_or(1));
    std::size_t reported = 0;
    Log::Info("window: " + window.Description());
    window.PollEvents(engine);  // the screen size, before the scene lays its canvas out
    LoadFirstScene(engine, options);

    ScreenRenderer& renderer = window.renderer();
    LoopStats stats;
    auto last = SteadyClock::now();
    int frame = 0;
    // Asked before each frame, so a frame limit of 0 steps nothing, and a robot's last race still
    // gets its report written and its frame presented.
    const auto done = [&] {
        return window.QuitRequested() || Application::Instance().IsQuitRequested() ||
               (options.frames && frame >= *options.frames) ||
               (robot && robot->results().size() >= static_cast<std::size_t>(options.races));
    };
    while (!done()) {
        const auto start = SteadyClock::now();
        // The first frame has no earlier one to measure from, so it counts as 1/60 s. Later a gap
        // of 250 ms is cut to 0.1 s, and the game runs slower instead of jumping.
        const float dt = frame == 0 ? 1.0f / 60.0f
                                    : std::min(static_cast<float>(MsBetween(last, start) / 1000.0), kMaxFrameSeconds);
        last = start;
        window.PollEvents(engine);
        if (robot) robot->Step(engine);
        engine.StepFrame(dt);
        recording.Step(dt);
        raceLog.Step(engine);
        if (const auto& error = raceLog.Error()) {
            std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
            return 1;
        }
        // reported is the index of the first result not yet written, so each race is written once
        // even if several arrive in one frame.
        if (robot)
            for (; reported < robot->results().size(); ++reported) report.Write(robot->results()[reported]);
        const auto renderStart = SteadyClock::now();
        renderer.Render();
        const auto renderEnd = SteadyClock::now();
        if (options.stats) stats.AddFrame(MsBetween(start, renderEnd), MsBetween(renderStart, renderEnd), &renderer.stats());
        // Saved before Present, while the back buffer still holds the frame just drawn.
        if (engine.input().KeyPressedThisFrame(Key::F12)) {
            // Where and under what name the capture tool saves its pictures.
            const std::filesystem::path path =
                SR_RenderCamera::ScreenshotPath(SR_RenderCamera::kDefaultSaveFolderPath);
            if (const auto error = SR_RenderCamera::CreateFolderOf(path))
                Log::Error("Screenshot not written: " + *error);
            else
                SaveScreenshot(renderer, path.string());
        }
        window.Present();
        ++frame;

        const int fps = Application::Instance().TargetFrameRate();
        // The deadline counts from the start of the frame, so the work is part of the interval: at
        // 60 fps it is 16666 microseconds, and a frame that took 10 ms sleeps for about 6.7. A
        // deadline already past returns at once.
        if (fps > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / fps));
    }

    raceLog.Close();
    if (options.screenshot) {
        // What was presented is gone from the back buffer: draw the last state once more.
        renderer.Render();
        SaveScreenshot(renderer, *options.screenshot);
    }
    if (options.stats) std::fputs(stats.Summary().c_str(), stdout);
    if (const auto error = recording.Close()) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

}  // namespace WindowLoop
