// Run by the WindowUnderXvfb ctest entry, on a virtual X display: the engine's window with a
// pushed SDL event, and the game itself, started as `make run` starts it and pressed through the
// X server as a person's mouse would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/ScreenRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

constexpr const char* kOnlyUnderXvfb = "runs under xvfb-run (see tests/render/RenderTests.cmake)";

class Window : public EngineTest {
protected:
    void SetUp() override {
        if (!std::getenv("TUBESLIDE_WINDOW_TEST")) GTEST_SKIP() << kOnlyUnderXvfb;
        std::string error;
        window = SdlWindow::Open(WindowSettings{}, error);
        ASSERT_TRUE(window) << error;
    }
    void Step() {
        window->PollEvents(engine);
        engine.StepFrame(1.0f / 60.0f);
    }
    static void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<SdlWindow> window;
};

TEST_F(Window, MousePressReachesThePointerAndTheCanvas) {
    Step();
    EXPECT_EQ(engine.input().ScreenSize(), window->DrawableSize()) << "the screen is the drawable";
    const Vec2 size = window->DrawableSize();
    ASSERT_GT(size.x, 0.0f);

    Canvas& canvas = Canvas::Create("ui");
    RectTransform& surface = RectTransform::Create("surface", &canvas.transform());
    surface.StretchToParent();
    surface.sceneObject().AddComponent<Image>().color = Color(0, 0, 1, 1);
    PointerTarget& target = surface.sceneObject().AddComponent<PointerTarget>();
    int downs = 0;
    target.onPointerDown.Subscribe(&target, [&] { ++downs; });

    PushButton(SDL_MOUSEBUTTONDOWN, 100, 200);  // window points, from the top-left
    Step();
    EXPECT_TRUE(engine.input().PointerPressedThisFrame());
    EXPECT_TRUE(engine.input().PointerHeld());
    const Vec2 scale = size / Vec2(540, 960);
    EXPECT_NEAR(engine.input().PointerPosition().x, 100 * scale.x, 0.5f);
    EXPECT_NEAR(engine.input().PointerPosition().y, size.y - 200 * scale.y, 0.5f) << "y flipped to bottom-up";
    EXPECT_EQ(downs, 1);

    PushButton(SDL_MOUSEBUTTONUP, 100, 200);
    Step();
    EXPECT_TRUE(engine.input().PointerReleasedThisFrame());

    // The window draws: the blue surface fills the frame.
    window->renderer().Render();
    const std::vector<std::uint8_t> rgba = window->renderer().ReadPixels();
    ASSERT_FALSE(rgba.empty());
    const std::size_t centre = (static_cast<std::size_t>(size.y / 2) * static_cast<std::size_t>(size.x) +
                                static_cast<std::size_t>(size.x / 2)) * 4;
    EXPECT_EQ(rgba[centre + 2], 255);
    EXPECT_EQ(rgba[centre], 0);
    window->Present();
}

// The game as a child process with its own data folder. Its output goes to a file, read when a
// check fails.
class GameProcess {
public:
    explicit GameProcess(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{TUBESLIDE_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = OutputPath().string();
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) pid_ = -1;
        return error == 0;
    }
    pid_t pid() const { return pid_; }

    // Polls `done` until it holds; false when the game exits first or `seconds` of wall time
    // pass (a guard against a hung game, not a speed check).
    bool WaitFor(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            if (Exited()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    // Asks the game to quit as closing the window would (SDL turns SIGTERM into its quit event);
    // the exit code, or nothing when it did not end.
    std::optional<int> Quit() {
        if (pid_ <= 0) return exitCode_;
        kill(pid_, SIGTERM);
        WaitFor([] { return false; }, 30.0);
        return exitCode_;
    }

    std::string Output() const { return Text(OutputPath()); }
    static std::string Text(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path OutputPath() const { return dataDir_ / "output.txt"; }
    bool Exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
    }

    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// The JSON lines of a file written as the game goes; a line cut short is not yet read.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no newline yet: still being written
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

std::optional<nlohmann::json> FirstLine(const std::filesystem::path& path,
                                        const std::function<bool(const nlohmann::json&)>& match) {
    for (nlohmann::json& line : JsonLines(path))
        if (match(line)) return line;
    return std::nullopt;
}

std::function<bool(const nlohmann::json&)> IsEvent(const char* name) {
    return [name](const nlohmann::json& line) { return line.value("event", "") == name; };
}

// The X input tool the test presses with, as CMake found it; empty when it is not installed.
std::string XdotoolPath() {
    const char* path = std::getenv("TUBESLIDE_XDOTOOL");
    const std::string found = path ? path : "";
    return found.find("NOTFOUND") == std::string::npos ? found : "";
}

// An xdotool command's exit code and what it printed.
std::pair<int, std::string> Xdotool(const std::string& args) {
    FILE* pipe = popen((XdotoolPath() + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "xdotool did not start"};
    std::string out;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    return {WEXITSTATUS(pclose(pipe)), out};
}

class WindowGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TUBESLIDE_WINDOW_TEST")) GTEST_SKIP() << kOnlyUnderXvfb;
        if (XdotoolPath().empty()) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
        dataDir = std::filesystem::temp_directory_path() / ("tubeslide-window-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
};

TEST_F(WindowGame, APressOnTheMainMenuStartsTheRace) {
    {
        // A player who accepted the privacy policy before and finished the tutorial.
        const auto store = SqliteKeyValueStore::Open(dataDir / "prefs.db");
        store->SetInt("GDPR", 1);
        store->SetInt("CurrentLevel", 1);
    }
    const std::filesystem::path log = dataDir / "race.jsonl";
    // What the window showed when the game closed, beside the test binary for a person to see.
    const std::filesystem::path picture = std::filesystem::current_path() / "window_race.png";
    std::filesystem::remove(picture);
    // OpenAL Soft's output that mixes and discards: the machine may have no sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    GameProcess game(dataDir);
    ASSERT_TRUE(game.Start({"--data-dir", dataDir.string(), "--seed", "1", "--race-log", log.string(), "--screenshot",
                            picture.string()}));

    // Past the logo presentation the main menu is up over level 1, and nothing has started it.
    ASSERT_TRUE(game.WaitFor([&] { return FirstLine(log, IsEvent("waiting")).has_value(); }, 60.0)) << game.Output();
    const nlohmann::json waiting = *FirstLine(log, IsEvent("waiting"));
    EXPECT_EQ(waiting["scene"], "Level_1") << waiting;
    EXPECT_EQ(waiting["level"], 1) << waiting;
    EXPECT_EQ(waiting["riders"], 4) << waiting;
    ASSERT_FALSE(FirstLine(log, IsEvent("started"))) << "the race started before anyone pressed";

    // The press, held, in the middle of the track below the menu's texts (window points, from
    // the top-left of the 540 × 960 window).
    const auto [searched, windows] = Xdotool("search --onlyvisible --pid " + std::to_string(game.pid()));
    ASSERT_EQ(searched, 0) << "no window of the game's process: " << windows << game.Output();
    const std::string window = windows.substr(0, windows.find('\n'));
    const auto [pressed, pressOutput] = Xdotool("mousemove --window " + window + " 270 780 mousedown 1");
    ASSERT_EQ(pressed, 0) << pressOutput;

    ASSERT_TRUE(game.WaitFor([&] { return FirstLine(log, IsEvent("started")).has_value(); }, 30.0))
        << "the press did not start the race\n" << game.Output();
    const nlohmann::json started = *FirstLine(log, IsEvent("started"));
    EXPECT_EQ(started["scene"], "Level_1") << started;
    EXPECT_EQ(started["level"], 1) << started;

    // Held, the rider slides away down the tube, painting it.
    const auto twoSeconds = [](const nlohmann::json& line) {
        return line.value("event", "") == "racing" && line.value("seconds", 0) >= 2;
    };
    ASSERT_TRUE(game.WaitFor([&] { return FirstLine(log, twoSeconds).has_value(); }, 60.0)) << game.Output();
    const auto [released, releaseOutput] = Xdotool("mouseup 1");
    EXPECT_EQ(released, 0) << releaseOutput;
    const nlohmann::json racing = *FirstLine(log, twoSeconds);
    EXPECT_GT(racing["x"].get<double>(), started["x"].get<double>() + 10.0) << racing;
    EXPECT_GT(racing["speed"].get<double>(), 5.0) << racing;
    EXPECT_GT(racing["paintScore"].get<int>(), 0) << racing;

    EXPECT_EQ(game.Quit(), std::optional<int>(0)) << game.Output();
    EXPECT_TRUE(std::filesystem::exists(picture)) << game.Output();
    EXPECT_NE(game.Output().find("audio: sound through"), std::string::npos) << "the game opened no sound\n" << game.Output();
    // The analytics service heard of the start too, independently of the race log.
    const auto levelOneStart = [](const nlohmann::json& line) {
        return line.value("status", "") == "start" && line.value("name", "") == "level 1";
    };
    EXPECT_TRUE(FirstLine(dataDir / "analytics.jsonl", levelOneStart)) << GameProcess::Text(dataDir / "analytics.jsonl");
}

// A file:// address back to its path: %XX escapes decoded.
std::filesystem::path PathOfFileUrl(const std::string& url) {
    std::string path;
    for (std::size_t i = 7; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

TEST_F(WindowGame, ThePrivacyButtonShowsTheShippedPolicyInTheBrowser) {
    // The desktop's opener, as the game finds it on the PATH, writes down what it was asked to open.
    const std::filesystem::path bin = dataDir / "bin";
    const std::filesystem::path opened = dataDir / "opened.txt";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    GameProcess game(dataDir);
    const bool started = game.Start({"--data-dir", dataDir.string()});  // a first run: the consent panel comes
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);

    ASSERT_TRUE(game.WaitFor([&] { return !Xdotool("search --onlyvisible --pid " + std::to_string(game.pid())).second.empty(); },
                             60.0)) << game.Output();
    const std::string windows = Xdotool("search --onlyvisible --pid " + std::to_string(game.pid())).second;
    const std::string window = windows.substr(0, windows.find('\n'));
    // The panel scales in after the logo: press its privacy button until the opener is called.
    // The point (window points) is off the button's middle, right and up, so that it lies on the
    // privacy button once the panel is three quarters grown and never on the accept button below
    // it, which passes under the button's middle while the panel is small.
    ASSERT_TRUE(game.WaitFor([&] {
        Xdotool("mousemove --window " + window + " 378 518 click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return GameProcess::Text(opened).find('\n') != std::string::npos;
    }, 60.0)) << game.Output();

    const std::string url = GameProcess::Text(opened).substr(0, GameProcess::Text(opened).find('\n'));
    ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
    const std::filesystem::path policy = PathOfFileUrl(url);
    EXPECT_EQ(policy.filename(), "PrivacyPolicy.html") << url;
    EXPECT_NE(GameProcess::Text(policy).find("<title>Tubeslide: Privacy Policy</title>"), std::string::npos) << url;
    EXPECT_EQ(game.Quit(), std::optional<int>(0)) << game.Output();
    EXPECT_FALSE(SqliteKeyValueStore::Open(dataDir / "prefs.db")->HasKey("GDPR")) << "reading the policy is no consent";
}

}  // namespace
