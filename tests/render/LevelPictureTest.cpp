// --level-picture: the whole built track from the side, start and finish marked.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/CommandLine.h"
#include "app/LevelPicture.h"
#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/ContentFixture.h"

namespace {

// One level description per engine: the main scene and its game manager live for the whole run.
class LevelPictureTest : public ContentEngineTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { SetUpContent("level_picture_data"); }
};

// Columns of the picture that are mostly one marker's colour, left to right.
struct Markers {
    int width = 0, height = 0, colours = 0;
    std::vector<int> green, red;
};

Markers Read(const std::filesystem::path& png) {
    Markers m;
    int channels = 0;
    unsigned char* rgba = stbi_load(png.string().c_str(), &m.width, &m.height, &channels, 4);
    if (rgba == nullptr) return m;
    std::set<int> colours;
    for (int x = 0; x < m.width; ++x) {
        int green = 0, red = 0;
        for (int y = 0; y < m.height; ++y) {
            const unsigned char* p = rgba + (static_cast<std::size_t>(y) * m.width + x) * 4;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            green += p[1] > 150 && p[0] < 80 && p[2] < 100;
            red += p[0] > 180 && p[1] < 60 && p[2] < 60;
        }
        if (green * 2 > m.height) m.green.push_back(x);
        if (red * 2 > m.height) m.red.push_back(x);
    }
    m.colours = static_cast<int>(colours.size());
    stbi_image_free(rgba);
    return m;
}

TEST_P(LevelPictureTest, ShowsTheWholeTrackWithItsStartLeftOfItsFinish) {
    const int description = GetParam();
    const auto png = std::filesystem::current_path() / ("level_picture_" + std::to_string(description) + ".png");
    std::filesystem::remove(png);
    Options options;
    options.levelPicture = description;
    options.screenshot = png.string();
    ASSERT_EQ(LevelPicture::Run(engine, options), 0);
    const Markers m = Read(png);
    ASSERT_GT(m.width, 0) << png;
    EXPECT_GT(m.width, m.height) << "a side view of a track that runs along x";
    ASSERT_FALSE(m.green.empty()) << "start marker";
    ASSERT_FALSE(m.red.empty()) << "finish marker";
    // Start near the left edge, finish well to its right with room for the finish area.
    EXPECT_LT(m.green.front(), m.width / 5);
    EXPECT_GT(m.red.front(), m.green.back() + m.width / 3);
    EXPECT_LT(m.red.back(), m.width - 1);
    EXPECT_GE(m.colours, 40) << "pieces and decorations drawn, not a bare sky";
}

// The tutorial (a single-lane track, riders alone) and an ordinary four-lane level.
INSTANTIATE_TEST_SUITE_P(Descriptions, LevelPictureTest, ::testing::Values(0, 7));

}  // namespace
