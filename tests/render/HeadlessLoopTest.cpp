// The headless game's --screenshot is of the last frame stepped, however the run ends.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessLoop.h"
#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/flow/GameManager.h"
#include "support/ContentFixture.h"

namespace {

class HeadlessLoopTest : public ContentEngineTest {
protected:
    void SetUp() override { SetUpContent("headless_loop_data"); }

    // Distinct colours (4 bits a channel) of a PNG; 0 when it cannot be read.
    static int DistinctColours(const std::filesystem::path& png) {
        int width = 0, height = 0, channels = 0;
        unsigned char* rgba = stbi_load(png.string().c_str(), &width, &height, &channels, 4);
        if (rgba == nullptr) return 0;
        std::set<int> colours;
        for (int i = 0; i < width * height * 4; i += 4)
            colours.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
        stbi_image_free(rgba);
        return static_cast<int>(colours.size());
    }
    // The colour of one pixel, counted from the top-left as the PNG stores it.
    static Color PixelAt(const std::filesystem::path& png, int x, int y) {
        int width = 0, height = 0, channels = 0;
        unsigned char* rgba = stbi_load(png.string().c_str(), &width, &height, &channels, 4);
        if (rgba == nullptr || x >= width || y >= height) return Color::Clear();
        const unsigned char* p = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        const Color c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        stbi_image_free(rgba);
        return c;
    }
};

// A race stopped by its time limit leaves the loop before the frame would be drawn; the picture
// must still show that frame, not the blank image nothing was drawn into.
TEST_F(HeadlessLoopTest, ARaceCutShortByItsTimeLimitIsPictured) {
    const std::filesystem::path shot = std::filesystem::current_path() / "headless_cut_short.png";
    std::filesystem::remove(shot);
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 1;
    options.maxSeconds = 8.0;
    options.screenshot = shot.string();
    EXPECT_EQ(HeadlessLoop::Run(engine, options), 1) << "no race ends within 8 s";
    EXPECT_GE(DistinctColours(shot), 40) << shot;
}

// --lab opens the paint lab in place of the splash: no game manager, the tubes in the picture.
TEST_F(HeadlessLoopTest, TheLabOpensInsteadOfTheGame) {
    const std::filesystem::path shot = std::filesystem::current_path() / "headless_lab.png";
    std::filesystem::remove(shot);
    Options options;
    options.headless = true;
    options.lab = true;
    options.frames = 3;
    options.screenshot = shot.string();
    ASSERT_EQ(HeadlessLoop::Run(engine, options), 0);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "PaintLab");
    EXPECT_EQ(GameManager::Instance, nullptr);
    // The second of the four tubes runs down the middle-left of the picture; beside them, sky.
    const Color tube = PixelAt(shot, 230, 480);
    EXPECT_GT(std::min({tube.r, tube.g, tube.b}), 0.8f) << "white tube";
    const Color sky = PixelAt(shot, 20, 480);
    EXPECT_GT(sky.b - sky.r, 0.1f) << "blue sky";
}

}  // namespace
