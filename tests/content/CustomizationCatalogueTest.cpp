/*
 * Checks the board looks the catalogue builds and the customization manager built over them. The
 * first test examines the looks as data: their ids, materials, scrolling and the pixels of their
 * textures. The second stores an owned item, builds the manager and then unlocks looks until none
 * is left.
 */
#include "content/scenes/CustomizationCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/PersistentKeys.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using Item = CustomizationManager::CustomizationItem;

class CustomizationCatalogueTest : public EngineTest {
protected:
    // A new store in memory for each test: ownership is persistent, so one test's wins would
    // otherwise count in the next.
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }
};

// Exact comparison, channel by channel: the callers ask whether two pixels differ at all.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(CustomizationCatalogueTest, BoardLooksAreTexturedScrollingMaterialsBesideThePlainDefault) {
    const std::vector<Item> looks = CustomizationCatalogue::BoardLooks();
    // Fatal, because looks[0] is read next.
    ASSERT_GE(looks.size(), 4u) << "the default and a few looks";
    EXPECT_EQ(looks[0].id, CustomizationManager::kDefaultItemId);
    EXPECT_EQ(looks[0].materialOffsetSpeed, Vec2(0.0f)) << "the plain board stands still";

    std::set<std::string> ids;
    std::set<const Texture2D*> textures;
    for (const Item& look : looks) {
        SCOPED_TRACE(look.id);
        EXPECT_TRUE(ids.insert(look.id).second) << "ids are unique";
        ASSERT_NE(look.material, nullptr);
        EXPECT_FALSE(look.IsOwned()) << "ownership is the manager's to work out";
        // The default takes no part in the scrolling and texture checks below.
        if (look.id == CustomizationManager::kDefaultItemId) continue;

        EXPECT_NE(look.materialOffsetSpeed, Vec2(0.0f)) << "a look's texture scrolls";
        const Texture2D* t = look.material->mainTexture.get();
        ASSERT_NE(t, nullptr);
        // This compares pointers, so it catches two looks sharing one texture object; equal
        // pictures in separate textures are left to the pairwise loop further down.
        EXPECT_TRUE(textures.insert(t).second) << "every look has a texture of its own";
        EXPECT_EQ(t->width(), CustomizationCatalogue::kTextureSize);
        EXPECT_EQ(t->height(), CustomizationCatalogue::kTextureSize);
        EXPECT_EQ(t->wrapMode, TextureWrapMode::Repeat);
        EXPECT_GE(t->applyCount(), 1) << "drawn, then handed to the device";

        bool patterned = false;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                EXPECT_EQ(t->GetPixel(x, y).a, 1.0f) << x << "," << y;
                // One pixel unlike the corner at (0, 0) is enough.
                patterned = patterned || !Same(t->GetPixel(x, y), t->GetPixel(0, 0));
            }
        EXPECT_TRUE(patterned) << "a pattern, not a flat colour";
    }
    // Two looks must not be the same picture under different names.
    for (std::size_t i = 1; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            // The pairs start at index 1 because the default's texture was not checked for null.
            const Texture2D& a = *looks[i].material->mainTexture;
            const Texture2D& b = *looks[j].material->mainTexture;
            bool differ = false;
            for (int y = 0; y < a.height() && !differ; ++y)
                for (int x = 0; x < a.width() && !differ; ++x) differ = !Same(a.GetPixel(x, y), b.GetPixel(x, y));
            EXPECT_TRUE(differ) << looks[i].id << " and " << looks[j].id;
        }
}

TEST_F(CustomizationCatalogueTest, TheBuiltManagerKnowsTheCatalogueWhenItWakes) {
    // Owned before this run: the manager counts it only if the catalogue was in place at waking.
    PersistentKeys::WriteOwnedItem("flames", 1);
    SceneObject& services = SceneObject::Create("Services");
    // In place before the manager is built, so that errors logged while it wakes are captured too.
    LogCapture log;
    CustomizationManager& m = BuildCustomizationManager(services.transform());
    EXPECT_EQ(CustomizationManager::Instance, &m);
    EXPECT_EQ(&m.transform().parent()->sceneObject(), &services);
    EXPECT_EQ(m.items.size(), CustomizationCatalogue::BoardLooks().size());
    // Flames from the store plus the default, which counts as owned although it was not written
    // there.
    EXPECT_EQ(m.ItemsOwnedCount(), 2);
    ASSERT_NE(m.GetItemById("flames"), nullptr);
    EXPECT_TRUE(m.GetItemById("flames")->IsOwned());
    EXPECT_EQ(m.ActiveItemId(), CustomizationManager::kDefaultItemId);
    ASSERT_NE(m.GetActiveItem(), nullptr) << "the equipped default is in the catalogue";
    EXPECT_TRUE(log.errors.empty()) << "no duplicate ids";

    // Everything can be won, one look at a time.
    const int looks = static_cast<int>(m.items.size());
    // Two are owned already, so a catalogue of 5 looks would take 3 draws, with won at 2, 3 and 4,
    // and each must yield an item.
    for (int won = 2; won < looks; ++won) ASSERT_NE(m.UnlockRandom(), nullptr);
    EXPECT_TRUE(m.HasCollectedAllItems());
    // With nothing left to win, a draw gives null rather than an item already owned.
    EXPECT_EQ(m.UnlockRandom(), nullptr);
}

}  // namespace
