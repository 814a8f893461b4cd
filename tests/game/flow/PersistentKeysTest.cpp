/*
 * Checks the typed settings keys against an in-memory store: what they read when nothing is
 * stored, and under which names their values are written. The fixture installs a fresh store for
 * each test, so no value carries over.
 */
#include <gtest/gtest.h>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/flow/PersistentKeys.h"

namespace {

class PersistentKeysTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }
};

TEST_F(PersistentKeysTest, AFreshInstallReadsTheDefaultsAndWritesNothing) {
    using namespace PersistentKeys;
    EXPECT_EQ(CurrentLevel.Read(), 0);
    EXPECT_EQ(HighestLevelProgress.Read(), 1);
    EXPECT_EQ(SFXVolume.Read(), 0.5f);
    EXPECT_EQ(MusicVolume.Read(), 0.5f);
    EXPECT_EQ(GDPR.Read(), 0);
    EXPECT_EQ(CurrentSkinPoints.Read(), 0);
    EXPECT_EQ(ColorSkinsUnlocked.Read(), 1);
    EXPECT_EQ(SelectedSkinColorIndex.Read(), 0);
    EXPECT_EQ(ActiveCustomizationItem.Read(), "default");
    EXPECT_EQ(ReadOwnedItem("board_flames"), 0);
    // A stored default and an absent key read the same, so only HasKey can show that reading wrote
    // nothing.
    for (const char* key : {"CurrentLevel", "HighestLevelProgress", "SFXVolume", "GDPR", "ActiveCustomizationItem",
                            "OwnedItem_board_flames"})
        EXPECT_FALSE(KeyValueStore::Instance().HasKey(key)) << key;
}

TEST_F(PersistentKeysTest, WritesLandUnderTheTableNames) {
    PersistentKeys::CurrentLevel.Write(7);
    PersistentKeys::WriteOwnedItem("board_flames", 1);
    PersistentKeys::SFXVolume.Write(0.25f);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("CurrentLevel"), 7);
    // An owned item has a key of its own, the prefix OwnedItem_ followed by the item's name.
    EXPECT_EQ(KeyValueStore::Instance().GetInt("OwnedItem_board_flames"), 1);
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("SFXVolume"), 0.25f);
}

}  // namespace
