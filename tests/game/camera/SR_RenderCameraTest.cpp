/*
 * Checks that a camera's render target ends up as a PNG in the data folder, and that failures
 * leave one message and no file. A fake backend stands in for the device: it remembers which
 * target was painted and hands out a computed picture, which ExpectedPng rebuilds for a byte
 * comparison. The fixture points the data folder at a scratch directory and freezes the clock,
 * because the file name comes from the ticks. Backend, active target, clock mode and data folder
 * are global state, so they are put back after each test.
 */
#include "game/camera/SR_RenderCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// A device that "renders" a colour per camera render and reads it back from the target that is
// active at read time, so a capture that renders or reads from the wrong target shows.
class PaintingBackend final : public RenderBackend {
public:
    void UploadTexture(Texture2D& /*texture*/) override { ++uploads; }
    // Keeps two targets apart: the one active during the render and the one attached to the
    // camera. The first test compares them to show that the capture activated the camera's target
    // before rendering.
    void RenderCamera(Camera& camera) override {
        renderedTargets.push_back(RenderTexture::active());
        paintedTarget = camera.targetTexture.get();
    }
    bool ReadPixels(const RenderTexture* source, int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) override {
        // Fails unless the read names the target painted last and starts at the corner (0, 0), so
        // reading the screen or an unrendered texture produces no picture.
        if (source == nullptr || source != paintedTarget || x != 0 || y != 0) return false;
        rgba.clear();
        // Red is the shade, green grows by 40 per column and blue by 40 per row, so swapped or
        // flipped axes change the file. Column 2, row 1 gives (200, 80, 40, 255). Targets should
        // stay within 7 by 7: index 6 gives 240, while 7 would give 280 and no longer fit a byte.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                rgba.insert(rgba.end(), {shade, static_cast<std::uint8_t>(col * 40), static_cast<std::uint8_t>(row * 40), 255});
        return true;
    }

    std::uint8_t shade = 200;
    int uploads = 0;
    std::vector<RenderTexture*> renderedTargets;
    const RenderTexture* paintedTarget = nullptr;
};

// The PNG the backend's picture encodes to, made independently of the capture.
std::vector<std::uint8_t> ExpectedPng(int w, int h, std::uint8_t shade) {
    // Uses the same row order and the same 40-per-step pattern as ReadPixels, as fractions of 255;
    // the two must be changed together.
    Texture2D t(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) t.SetPixel(col, row, {shade / 255.0f, col * 40 / 255.0f, row * 40 / 255.0f, 1.0f});
    return t.EncodeToPNG();
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a data folder one level below a scratch folder of its own, so a file that
// escaped the data folder would show up beside it.
class SR_RenderCameraTest : public EngineTest {
protected:
    // Fixed ticks make the file name predictable, and make two captures in one test aim at the
    // same file.
    static constexpr std::int64_t kTicks = 638'000'000'000'000'123;

    void SetUp() override {
        previousDataDir_ = Paths::DataDir();
        previousClock_ = Clock::GetMode();
        // The test's name is part of the folder, so tests don't share one, and remove_all clears
        // what an interrupted run left behind.
        scratch_ = fs::temp_directory_path() /
                   ("sr-render-camera-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        dataDir_ = scratch_ / "data";
        fs::create_directories(dataDir_ / "Art" / "ScreenShots");
        Paths::SetDataDir(dataDir_);
        Clock::SetMode(Clock::Mode::Simulated);
        Clock::SetSimulatedTicks(kTicks);

        SceneObject& o = SceneObject::Create("CaptureCam");
        camera = &o.AddComponent<Camera>();
        capture = &o.AddComponent<SR_RenderCamera>();
    }
    // The backend is a member of the fixture and the active target may be a local of the finished
    // test, so both global pointers are cleared before anything can use them again.
    void TearDown() override {
        RenderBackend::SetCurrent(nullptr);
        RenderTexture::SetActive(nullptr);
        Clock::SetMode(previousClock_);
        Paths::SetDataDir(previousDataDir_);
        fs::remove_all(scratch_);
    }

    // Lists from the scratch folder rather than the data folder, so an escaped file is seen too.
    // Sorted because directory iteration has no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(scratch_))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), scratch_).string());
        std::sort(files.begin(), files.end());
        return files;
    }
    fs::path ShotPath() const { return dataDir_ / "Art" / "ScreenShots" / (std::to_string(kTicks) + ".png"); }

    Camera* camera = nullptr;
    SR_RenderCamera* capture = nullptr;
    PaintingBackend backend;
    fs::path scratch_;
    fs::path dataDir_;

private:
    fs::path previousDataDir_;
    Clock::Mode previousClock_ = Clock::Mode::Simulated;
};

TEST_F(SR_RenderCameraTest, CapturesTheCamerasTargetIntoATicksNamedPng) {
    RenderBackend::SetCurrent(&backend);
    camera->targetTexture = std::make_shared<RenderTexture>(3, 2);
    RenderTexture screen(8, 8);
    RenderTexture::SetActive(&screen);
    LogCapture log;

    capture->CamCapture();

    ASSERT_EQ(backend.renderedTargets.size(), 1u);
    EXPECT_EQ(backend.renderedTargets[0], camera->targetTexture.get()) << "rendered with its target active";
    EXPECT_EQ(RenderTexture::active(), &screen) << "the earlier target is active again";
    EXPECT_EQ(backend.uploads, 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"data/Art/ScreenShots/" + std::to_string(kTicks) + ".png"});
    EXPECT_EQ(ReadAll(ShotPath()), ExpectedPng(3, 2, 200));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.infos, std::vector<std::string>{"Screen Shot Taken"});
}

TEST_F(SR_RenderCameraTest, ASecondCaptureInTheSameTickReplacesTheFirst) {
    RenderBackend::SetCurrent(&backend);
    camera->targetTexture = std::make_shared<RenderTexture>(2, 2);
    capture->CamCapture();
    // A different shade makes the second picture differ from the first, so keeping the old file
    // would fail the comparison.
    backend.shade = 17;
    capture->CamCapture();
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadAll(ShotPath()), ExpectedPng(2, 2, 17));
}

TEST_F(SR_RenderCameraTest, ACameraWithoutATargetTextureOnlySaysSo) {
    RenderBackend::SetCurrent(&backend);
    LogCapture log;
    // The missing target has to be noticed before rendering, since renderedTargets must stay
    // empty.
    capture->CamCapture();
    EXPECT_EQ(log.errors, std::vector<std::string>{"Please attach a render texture to this camera"});
    EXPECT_TRUE(log.infos.empty());
    EXPECT_TRUE(backend.renderedTargets.empty());
    EXPECT_TRUE(Files().empty());
}

// Depends on no backend being current: this test sets none, and TearDown resets it to null after
// the others.
TEST_F(SR_RenderCameraTest, HeadlessItWritesNothingAndSaysSoOnce) {
    camera->targetTexture = std::make_shared<RenderTexture>(2, 2);
    LogCapture log;
    capture->CamCapture();
    capture->CamCapture();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no renderer"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(log.infos.empty());
    EXPECT_EQ(RenderTexture::active(), nullptr);
    EXPECT_TRUE(Files().empty());
}

TEST_F(SR_RenderCameraTest, AMissingFolderIsCreatedFirst) {
    RenderBackend::SetCurrent(&backend);
    camera->targetTexture = std::make_shared<RenderTexture>(2, 2);
    fs::remove_all(dataDir_);  // not even the data folder is there yet
    LogCapture log;
    capture->CamCapture();
    // The streamed text is evaluated only when the check fails, and then errors has an entry at
    // index 0.
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];
    EXPECT_EQ(ReadAll(ShotPath()), ExpectedPng(2, 2, 200));

    capture->saveFolderPath = "/Art/More/Shots/";
    capture->CamCapture();
    EXPECT_TRUE(fs::is_regular_file(dataDir_ / "Art" / "More" / "Shots" / (std::to_string(kTicks) + ".png")));
    EXPECT_EQ(log.infos, (std::vector<std::string>{"Screen Shot Taken", "Screen Shot Taken"}));
}

TEST_F(SR_RenderCameraTest, AFolderThatCannotBeMadeIsNamedOnce) {
    RenderBackend::SetCurrent(&backend);
    camera->targetTexture = std::make_shared<RenderTexture>(2, 2);
    // The temporary stream closes at the end of the statement, leaving a regular file, so no
    // folder can be created beneath that name.
    std::ofstream(dataDir_ / "Blocked") << "a file where the folder should be";
    capture->saveFolderPath = "/Blocked/Shots/";
    LogCapture log;
    for (int i = 0; i < 3; ++i) capture->CamCapture();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot create the folder"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(log.infos.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"data/Blocked"});

    // A folder that works in between: a later failure is news again.
    capture->saveFolderPath = "/Art/ScreenShots/";
    // This folder exists since SetUp, so the capture succeeds and re-arms the message. The total
    // of 2 is one from the loop of three and one from the last call.
    capture->CamCapture();
    capture->saveFolderPath = "/Blocked/Shots/";
    capture->CamCapture();
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(SR_RenderCameraTest, ScreenshotPathsAreTheDataFolderTheFolderAndTheTicks) {
    EXPECT_EQ(SR_RenderCamera::ScreenshotPath(SR_RenderCamera::kDefaultSaveFolderPath), ShotPath());
    EXPECT_EQ(capture->saveFolderPath, "/Art/ScreenShots/");
}

TEST_F(SR_RenderCameraTest, AFolderThatCannotTakeTheFileGivesOneMessageAndNoFile) {
    // The folder text is joined directly to the data path, without a separator. With the data
    // folder at scratch/data, "/../" leads to scratch itself, "/Art/../../escape-" to a file
    // scratch/escape-<ticks>.png, and "-beside/" to the sibling scratch/data-beside, which shares
    // the data folder's leading characters without being inside it.
    const struct {
        const char* folder;
        const char* says;
    } cases[] = {
        {"/../", "outside the data folder"},
        {"/Art/../../escape-", "outside the data folder"},
        {"-beside/", "outside the data folder"},
    };
    RenderBackend::SetCurrent(&backend);
    camera->targetTexture = std::make_shared<RenderTexture>(2, 2);
    RenderTexture screen(4, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        capture->saveFolderPath = c.folder;
        RenderTexture::SetActive(&screen);
        // A fresh log for each case: every bad folder must give its own message, although no
        // capture succeeds in between.
        LogCapture log;
        capture->CamCapture();
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
        EXPECT_TRUE(log.infos.empty());
        EXPECT_EQ(RenderTexture::active(), &screen);
        EXPECT_TRUE(Files().empty());
    }
}

}  // namespace
