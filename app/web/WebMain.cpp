// tubeslide in a web page: the game on the page's canvas, one frame per animation frame, played
// by touch or mouse, its values in localStorage and its files in IndexedDB. The page may pass
// the command line's options in its address (?args=--seed 3 --autoplay); those that make sense
// here are used: --seed, --start-level, --autoplay with --autoplay-wait, --races, --max-seconds
// and --report -, and --race-log - (both to the console).
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RaceLog.h"
#include "app/RaceReport.h"
#include "app/RobotPlayer.h"
#include "app/web/PageHooks.h"
#include "content/Content.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Url.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Paths.h"
#include "engine/platform/web/LocalStorageKeyValueStore.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebConsole.h"
#include "engine/platform/web/WebDataDir.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebPageVisibility.h"
#include "engine/render/gl/ScreenRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/camera/SR_RenderCamera.h"
#include "game/flow/GameManager.h"
#include "game/flow/QuillbrookSplashScreen.h"

namespace {

// The data folder inside Emscripten's file system, kept in IndexedDB.
constexpr const char* kDataDir = "/tubeslide";
// A frame longer than this (the page was hidden, a debugger stopped) counts as this long.
constexpr float kMaxFrameSeconds = 0.1f;
// The robot's frames, the headless run's.
constexpr float kFixedFrameSeconds = 1.0f / 60.0f;
// Wall time the robot's frames may take between two pictures: most of a 60 Hz frame.
constexpr double kRobotBudgetMs = 12.0;
// Save files and the analytics log reach IndexedDB at least this often, besides at once after
// a screenshot and whenever the page goes hidden (closing a tab hides it first).
constexpr float kFlushEverySeconds = 5.0f;

// The page's loading line shows `text` (a failure to start; the page has no other place).
EM_JS(void, tubeslide_page_status, (const char* text), {
    var line = document.getElementById("status");
    if (line) line.textContent = UTF8ToString(text);
});

// The first frame is on the canvas: the page drops its loading line and notes the time.
EM_JS(void, tubeslide_page_first_frame, (), {
    if (typeof Module.onFirstFrame === "function") Module.onFirstFrame(performance.now());
});

// The privacy policy opens in a new tab; the press that asked for it was a moment ago, which
// browsers still count as the person's act. `url` is a web address or a page beside the game.
EM_JS(void, tubeslide_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// The shipped policy lives in the packed content, which the browser cannot show: the page
// beside the game is the same file. Web addresses open as they are; nothing else opens.
void OpenPrivacyPolicy(const std::string& url) {
    using Quillbrook::QuillbrookSplashScreen;
    if (url == Url::FromFile(QuillbrookSplashScreen::ShippedPrivacyPolicyFile())) {
        tubeslide_open_url(QuillbrookSplashScreen::kShippedPrivacyPolicy);
    } else if (Url::IsWebAddress(url)) {
        tubeslide_open_url(url.c_str());
    } else {
        Log::Error("not opening \"" + url + "\": only web addresses and the shipped privacy policy are opened");
    }
}

// The page's cap on device pixels per CSS pixel (its address's maxPixelRatio), or 0 for ours.
EM_JS(double, tubeslide_page_max_pixel_ratio, (), {
    var ratio = Number(Module.maxPixelRatio);
    return ratio > 0 ? ratio : 0;
});

// Vibration, where the browser and the device have it (not desktops, not iOS's Safari).
EM_JS(bool, tubeslide_can_vibrate, (), { return typeof navigator.vibrate === "function"; });
EM_JS(void, tubeslide_vibrate, (int ms), { navigator.vibrate(ms); });

void Fail(const std::string& why) {
    std::fprintf(stderr, "tubeslide: %s\n", why.c_str());
    tubeslide_page_status(("Tubeslide cannot start: " + why).c_str());
}

void SaveScreenshot(const ScreenRenderer& renderer) {
    const std::filesystem::path path = SR_RenderCamera::ScreenshotPath(SR_RenderCamera::kDefaultSaveFolderPath);
    std::optional<std::string> error = SR_RenderCamera::CreateFolderOf(path);
    if (!error) error = renderer.SaveScreenshot(path.string());
    if (error) Log::Error("Screenshot not written: " + *error);
    else Log::Info("screenshot written to " + path.string());
    WebDataDir::Flush();
}

class WebGame {
public:
    WebGame(const Options& options, std::unique_ptr<WebCanvas> canvas) : options_(options), canvas_(std::move(canvas)) {
        Content::RegisterScenes(engine_);
        // A save file reaches IndexedDB as soon as it is written, not only at the next flush.
        Paths::SetOnFileChanged([] { WebDataDir::Flush(); });
        input_ = std::make_unique<WebInput>(*canvas_, engine_.input());
        visibility_ = std::make_unique<WebPageVisibility>(engine_.time(), [this] {
            input_->Cancel();
            WebDataDir::Flush();
        });
        if (options_.autoplay) {
            robot_ = std::make_unique<RobotPlayer>(options_.seed.value_or(1), options_.autoplayWait);
            if (options_.report) {
                if (const auto error = report_.Open(*options_.report)) Log::Error(*error);
            }
        }
        if (options_.raceLog) {
            if (const auto error = raceLog_.Open(*options_.raceLog)) Log::Error(*error);
        }
        PageHooks::Attach(engine_, *canvas_, *visibility_);
        Log::Info("web: " + canvas_->Description());
    }

    void Frame(float seconds) {
        // The game reads its files from the first scene on: nothing runs until they are here.
        if (!started_) {
            if (!WebDataDir::Loaded()) return;
            Start();
            seconds = kFixedFrameSeconds;
        }
        // The first picture is up: the level scenes' content is read while the splash plays.
        if (firstFrameShown_ && !trackRegistered_) {
            Content::RegisterTrack();
            trackRegistered_ = true;
        }
        ReadPage();
        if (robot_) {
            seconds = StepRobotFrames();
        } else {
            engine_.StepFrame(seconds);
            raceLog_.Step(engine_);
        }
        // Without a context (the browser took it away) the game goes on undrawn until it is back.
        if (ScreenRenderer* renderer = canvas_->renderer()) {
            renderer->Render();
            if (engine_.input().KeyPressedThisFrame(Key::F12)) SaveScreenshot(*renderer);
        }
        PageHooks::FrameDone();
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            tubeslide_page_first_frame();
        }
        sinceFlush_ += seconds;
        if (sinceFlush_ >= kFlushEverySeconds) {
            sinceFlush_ = 0.0f;
            WebDataDir::Flush();
        }
        if (Application::Instance().IsQuitRequested()) {
            WebDataDir::Flush();
            WebFrameLoop::Stop();
        }
    }

private:
    // The robot's run as a headless one steps it: fixed frames of 1/60 s on the simulated clock,
    // as fast as they come, so a seed plays the same race here as there. As many as fit in
    // kRobotBudgetMs go between two pictures; a hidden page holds the run still. Returns the
    // simulated seconds stepped.
    float StepRobotFrames() {
        if (robotDone_ || visibility_->paused()) return 0.0f;
        const double start = emscripten_get_now();
        int steps = 0;
        do {
            robot_->Step(engine_);
            engine_.StepFrame(kFixedFrameSeconds);
            raceLog_.Step(engine_);
            ++steps;
            for (; reported_ < robot_->results().size(); ++reported_) {
                const RaceResult& result = robot_->results()[reported_];
                report_.Write(result);
                PageHooks::RaceReported(result.ToJson());
            }
            // A report or log asked for and lost is a failed run, as headless.
            if (const auto& error = report_.Error() ? report_.Error() : raceLog_.Error()) {
                Log::Error("tubeslide: " + *error);
                FinishRobotRun(false);
            } else if (robot_->results().size() >= static_cast<std::size_t>(options_.races)) {
                FinishRobotRun(true);
            } else {
                secondsWithoutRace_ = robot_->SecondsInRace() > 0.0 ? 0.0 : secondsWithoutRace_ + kFixedFrameSeconds;
                if (robot_->SecondsInRace() > options_.maxSeconds || secondsWithoutRace_ > options_.maxSeconds) {
                    Log::Error("tubeslide: race " + std::to_string(robot_->results().size() + 1) +
                               " did not finish within " + std::to_string(static_cast<int>(options_.maxSeconds)) +
                               " s of simulated time");
                    FinishRobotRun(false);
                }
            }
        } while (!robotDone_ && emscripten_get_now() - start < kRobotBudgetMs);
        return static_cast<float>(steps) * kFixedFrameSeconds;
    }

    // The run's end: the page's hook says how it went; the last picture stays on the screen.
    void FinishRobotRun(bool finished) {
        robotDone_ = true;
        PageHooks::RobotRunDone(finished);
        WebDataDir::Flush();
    }

    void Start() {
        started_ = true;
        if (options_.startLevel) GameManager::SetLevelProgress(*options_.startLevel);
        ReadPage();  // the screen size, before the scene lays its canvas out
        engine_.scenes().LoadScene(0);
    }

    void ReadPage() {
        canvas_->UpdateSize();
        engine_.input().SetScreenSize(canvas_->DrawableSize());
        visibility_->Update();
    }

    Options options_;
    // The browser's sound (OpenAL over WebAudio) starts suspended; the first touch or key lets it
    // play (WebInput). Before the engine, whose sources it outlives.
    std::unique_ptr<OpenAlBackend> sound_ = OpenAlBackend::Install();
    Engine engine_;
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<WebPageVisibility> visibility_;
    std::unique_ptr<RobotPlayer> robot_;
    RaceLog raceLog_;
    RaceReport report_;
    std::size_t reported_ = 0;
    double secondsWithoutRace_ = 0.0;
    bool robotDone_ = false;
    bool started_ = false;
    bool firstFrameShown_ = false;
    bool trackRegistered_ = false;
    float sinceFlush_ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
    WebConsole::Install();
    const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        Fail(parsed.error);
        return 2;
    }
    const Options& options = parsed.options;
    // The robot's races run on the simulated clock, as headless ones do, so their times match.
    Clock::SetMode(options.autoplay ? Clock::Mode::Simulated : Clock::Mode::System);
    Paths::SetDataDir(kDataDir);
    WebDataDir::Mount(kDataDir);
    KeyValueStore::SetInstance(LocalStorageKeyValueStore::Open());
    if (options.seed) Random::InitState(*options.seed);
    Quillbrook::QuillbrookSplashScreen::SetUrlOpener(OpenPrivacyPolicy);

    if (tubeslide_can_vibrate()) {
        // At least a millisecond: a pulse rounded to none would be no pulse at all.
        Haptics::Instance().SetPlayer([](float seconds) { tubeslide_vibrate(std::max(1, static_cast<int>(std::lround(seconds * 1000.0f)))); });
    }

    std::string why;
    WebCanvasSettings settings;
    if (const double ratio = tubeslide_page_max_pixel_ratio(); ratio > 0.0) settings.maxPixelRatio = ratio;
    std::unique_ptr<WebCanvas> canvas = WebCanvas::Open(settings, why);
    if (!canvas) {
        Fail(why);
        return 1;
    }
    // Lives as long as the page: the loop never returns to here.
    static WebGame* game = new WebGame(options, std::move(canvas));
    WebFrameLoop::Run([](float seconds) { game->Frame(seconds); }, kMaxFrameSeconds);
}
