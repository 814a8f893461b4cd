/*
 * Checks which cosmetic items a player owns, which one is equipped, and how both are kept in the
 * key-value store. Each test begins with an empty in-memory store, fills it if needed, then builds
 * a manager that reads it while waking. Store contents and catalogue must therefore be in place
 * before construction ends. Only one manager at a time is registered as Instance, so tests that
 * need several in turn remove the previous one first.
 */
#include "game/collection/CustomizationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using Item = CustomizationManager::CustomizationItem;

// The order matters: the cycling cases below are worked out from these indices, 0 to 3.
const std::vector<std::string> kCatalogue = {"default", "stripes", "dots", "flames"};

class CustomizationManagerTest : public EngineTest {
protected:
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    // Items are added between BeginConstruction and EndConstruction, so the manager wakes with its
    // full catalogue and can match stored ownership and look for duplicates.
    CustomizationManager& Make(const std::vector<std::string>& ids = kCatalogue) {
        engine.BeginConstruction();
        CustomizationManager& m = SceneObject::Create("Items").AddComponent<CustomizationManager>();
        for (const std::string& id : ids) {
            Item item;
            item.id = id;
            m.items.push_back(item);
        }
        engine.EndConstruction();
        return m;
    }
    // Destroys at once, which frees Instance; a manager made while another is registered would
    // stay inert.
    void Remove(CustomizationManager& m) { engine.DestroyNow(m.sceneObject()); }

    static KeyValueStore& Store() { return KeyValueStore::Instance(); }

    void Listen(CustomizationManager& m) {
        m.OnItemEquipped.Subscribe(this, [this](const std::string& id) { equipped.push_back(id); });
    }
    std::vector<std::string> equipped;
};

TEST_F(CustomizationManagerTest, AFreshInstallOwnsOnlyTheDefaultItem) {
    CustomizationManager& m = Make();
    EXPECT_EQ(CustomizationManager::Instance, &m);
    EXPECT_EQ(m.ActiveItemId(), "default");
    EXPECT_EQ(m.ItemsOwnedCount(), 1);
    // Compares both ways: "default" must be owned and each other item must not be.
    for (const Item& item : m.items) EXPECT_EQ(item.IsOwned(), item.id == "default") << item.id;
    ASSERT_NE(m.GetActiveItem(), nullptr);
    EXPECT_EQ(m.GetActiveItem()->id, "default");
    Remove(m);

    CustomizationManager& noDefault = Make({"stripes", "dots"});
    EXPECT_EQ(noDefault.ItemsOwnedCount(), 0);
    EXPECT_EQ(noDefault.GetActiveItem(), nullptr) << "\"default\" is not in this catalogue";
}

TEST_F(CustomizationManagerTest, StoredOwnershipAndTheEquippedItemAreRestored) {
    Store().SetInt("OwnedItem_dots", 5);  // any non-zero value means owned
    // The key exists but holds 0, so ownership depends on the value and not on the key's presence.
    // The count of 2 below is "default" plus "dots".
    Store().SetInt("OwnedItem_stripes", 0);
    Store().SetString("ActiveCustomizationItem", "dots");
    CustomizationManager& m = Make();
    EXPECT_EQ(m.ItemsOwnedCount(), 2);
    EXPECT_TRUE(m.OwnsItem("dots"));
    EXPECT_FALSE(m.OwnsItem("stripes"));
    EXPECT_TRUE(m.GetItemById("dots")->IsOwned());
    EXPECT_EQ(m.GetActiveItem(), m.GetItemById("dots"));
    EXPECT_EQ(m.GetItemById("Dots"), nullptr) << "ids match exactly";
}

TEST_F(CustomizationManagerTest, UnlockingGrantsEachUnownedItemOnceThenNothing) {
    CustomizationManager& m = Make();
    Listen(m);
    // Seeding makes a run repeatable; the checks hold for whatever order the items are drawn in.
    Random::InitState(3);
    std::set<std::string> granted;
    // Three of the four items start unowned, so the owned count goes 2, 3, 4 and the catalogue is
    // then complete.
    for (int n = 1; n <= 3; ++n) {
        Item* item = m.UnlockRandom();
        ASSERT_NE(item, nullptr) << n;
        EXPECT_TRUE(granted.insert(item->id).second) << item->id << " was unowned";
        EXPECT_NE(item->id, "default");
        EXPECT_TRUE(item->IsOwned());
        EXPECT_EQ(Store().GetInt("OwnedItem_" + item->id), 1);
        EXPECT_EQ(Store().GetString("ActiveCustomizationItem"), item->id);
        EXPECT_EQ(m.ActiveItemId(), item->id);
        EXPECT_EQ(equipped.size(), static_cast<std::size_t>(n)) << "announced once";
        EXPECT_EQ(equipped.back(), item->id);
        EXPECT_EQ(m.ItemsOwnedCount(), 1 + n);
    }
    EXPECT_TRUE(m.HasCollectedAllItems());
    // Taken before the extra call, to show that an unlock with nothing left does not alter the
    // equipped item.
    const std::string active = m.ActiveItemId();
    EXPECT_EQ(m.UnlockRandom(), nullptr);
    EXPECT_EQ(m.ActiveItemId(), active);
    EXPECT_EQ(equipped.size(), 3u) << "nothing announced";
}

TEST_F(CustomizationManagerTest, NextActiveItemCyclesThroughOwnedItemsWithoutEquipping) {
    // Catalogue: default, stripes, dots, flames.
    const struct {
        std::vector<std::string> owned;  // besides "default"
        const char* active;
        int direction;
        const char* next;
    } cases[] = {
        {{"dots", "flames"}, "default", +1, "dots"},
        {{"dots", "flames"}, "flames", +1, "default"},  // wraps to the first owned from the start
        {{"dots", "flames"}, "default", -1, "flames"},  // wraps to the last owned from the end
        {{"stripes"}, "default", -1, "stripes"},
        {{"stripes", "flames"}, "flames", -1, "stripes"},
        {{}, "default", +1, "default"},  // the only owned item comes round again
        {{}, "default", -1, "default"},
        {{"dots"}, "unknown", +1, "dots"},     // an unknown id searches from after index 0
        {{"stripes"}, "unknown", +1, "stripes"},
    };
    for (const auto& c : cases) {
        // A new store for each case, or ownership from earlier rows would add up.
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        for (const std::string& id : c.owned) Store().SetInt("OwnedItem_" + id, 1);
        Store().SetString("ActiveCustomizationItem", c.active);
        CustomizationManager& m = Make();
        Item* next = m.GetNextActiveItem(c.direction);
        ASSERT_NE(next, nullptr) << c.active << " " << c.direction;
        EXPECT_EQ(next->id, c.next) << c.active << " " << c.direction;
        EXPECT_EQ(m.ActiveItemId(), c.active) << "not equipped";
        // Without this the next manager would not register or load, and the next row would fail.
        Remove(m);
    }
}

// The search has to stop after one round when nothing is owned, instead of circling for ever.
TEST_F(CustomizationManagerTest, WithNothingOwnedTheCycleEndsEmptyHanded) {
    CustomizationManager& m = Make({"stripes", "dots"});
    EXPECT_EQ(m.GetNextActiveItem(+1), nullptr);
    EXPECT_EQ(m.GetNextActiveItem(-1), nullptr);
    Remove(m);
    CustomizationManager& empty = Make({});
    EXPECT_EQ(empty.GetNextActiveItem(+1), nullptr);
    EXPECT_EQ(empty.GetRandomItem(), nullptr);
    EXPECT_EQ(empty.UnlockRandom(), nullptr);
}

TEST_F(CustomizationManagerTest, CatalogueMistakesAreReported) {
    // Must exist before Make, because the duplicate is reported during construction.
    LogCapture log;
    CustomizationManager& m = Make({"default", "dots", "dots"});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"dots\""), std::string::npos) << log.errors[0];
    EXPECT_EQ(m.GetItemById("dots"), &m.items[1]) << "the first entry wins";
    EXPECT_EQ(m.GetItemByIndex(3), nullptr);
    EXPECT_EQ(m.GetItemByIndex(-1), nullptr);
    // One message for the duplicate plus one for each bad index, 3 and -1. With three entries,
    // index 2 is the last valid one.
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_EQ(m.GetItemByIndex(2), &m.items[2]);
}

TEST_F(CustomizationManagerTest, ASecondManagerStaysInert) {
    CustomizationManager& first = Make();
    // Written after the first manager has loaded, so its answer stays "default" from memory.
    Store().SetString("ActiveCustomizationItem", "dots");
    CustomizationManager& second = Make();
    EXPECT_EQ(CustomizationManager::Instance, &first);
    // Even a fresh install counts 1 for "default", so 0 can only mean that loading was skipped.
    EXPECT_EQ(second.ItemsOwnedCount(), 0) << "never loaded";
    EXPECT_EQ(first.ActiveItemId(), "default");
}

}  // namespace
