/*
 * Checks that the logo pictures come out byte for byte the same whether drawn whole or in slices,
 * and that painting and registering leave a picture already in the atlas alone. Results are read
 * back through SpriteAtlas, a registry shared by the tests, so the fixture empties it before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "content/art/Logo.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"

namespace {

bool SamePixels(const Texture2D& a, const Texture2D& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::ranges::equal(a.RawBytes(), b.RawBytes());
}

class LogoPaintingTest : public ::testing::Test {
protected:
    void SetUp() override { SpriteAtlas::Clear(); }
    void TearDown() override { SpriteAtlas::Clear(); }
};

// Painted a row a call, in either order of finishing, the pictures come out as drawn in one go,
// each under its own name.
TEST_F(LogoPaintingTest, SlicedPicturesMatchTheWholeOnesUnderTheirNames) {
    const auto badge = Logo::DrawBadge(256);
    const auto name = Logo::DrawName(112);
    const struct {
        const char* finishFirst;  // nullptr: slices only
    } cases[] = {{nullptr}, {Logo::kNameSprite}, {Logo::kBadgeSprite}};
    for (const auto& c : cases) {
        // The previous case's pictures would otherwise still be registered, and the new painting
        // would leave them as they are instead of drawing.
        SpriteAtlas::Clear();
        Logo::Painting painting;
        EXPECT_FALSE(painting.Done());
        if (c.finishFirst) painting.Finish(c.finishFirst);
        int calls = 0;
        while (!painting.Continue(std::chrono::microseconds(0))) ++calls;
        const char* row = c.finishFirst ? c.finishFirst : "slices only";
        // Finishing the badge first still leaves the name's 112 rows at one a call, so the bound
        // of 100 holds in the shortest case too.
        EXPECT_GT(calls, 100) << row << ": a call with no time left draws one row, not a picture";
        ASSERT_TRUE(SpriteAtlas::Find(Logo::kBadgeSprite) && SpriteAtlas::Find(Logo::kNameSprite)) << row;
        EXPECT_TRUE(SamePixels(*SpriteAtlas::Find(Logo::kBadgeSprite), *badge)) << row;
        EXPECT_TRUE(SamePixels(*SpriteAtlas::Find(Logo::kNameSprite), *name)) << row;
        EXPECT_GT(SpriteAtlas::Find(Logo::kNameSprite)->applyCount(), 0) << row << ": sent to the device";
    }
}

TEST_F(LogoPaintingTest, APictureAlreadyRegisteredIsLeftAsItIs) {
    const auto own = SpriteAtlas::Register(Logo::kBadgeSprite, std::make_shared<Texture2D>(4, 4));
    Logo::Painting painting;
    while (!painting.Continue(std::chrono::microseconds(0))) {
    }
    EXPECT_EQ(SpriteAtlas::Find(Logo::kBadgeSprite), own.get());
    ASSERT_NE(SpriteAtlas::Find(Logo::kNameSprite), nullptr);
    EXPECT_EQ(SpriteAtlas::Find(Logo::kNameSprite)->height(), 112);

    Logo::Register();  // both there: nothing is drawn again
    EXPECT_EQ(SpriteAtlas::Find(Logo::kBadgeSprite), own.get());
}

}  // namespace
