/*
 * Runs one set of checks against an in-memory store and a SQLite store, so that callers get the
 * same defaults, type rules and key matching from either. A table pairs each backend's name with a
 * factory, and the fixture hands that factory a temporary folder of its own for every test. The
 * last test stands apart: it replaces the process-wide instance and so has to clear it before and
 * after.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/LogCapture.h"

// What every backend must do the same way; the file side of the SQLite one is tested next to it.
namespace {
struct Backend {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path& dir)> make;
};

const Backend backends[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
    {"Sqlite", [](const std::filesystem::path& dir) { return SqliteKeyValueStore::Open(dir / "prefs.db"); }},
};

class KeyValueStoreTest : public testing::TestWithParam<Backend> {
protected:
    // Must stay above the store: members are built in this order and destroyed in reverse, so the
    // path exists when the factory runs and the store closes before the folder object goes.
    TempDir dir;
    std::unique_ptr<KeyValueStore> store = GetParam().make(dir.path);
};

TEST_P(KeyValueStoreTest, AbsentKeysGiveTheDefaultAndStayAbsent) {
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", -7), -7);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("missing"));
}

// Nothing is converted between types: the string "12" does not read as the int 12, nor the int 5
// as 5.0. A mismatch yields the caller's default and leaves the key in place.
TEST_P(KeyValueStoreTest, AnotherTypeReadsAsTheDefault) {
    store->SetInt("int", 5);
    store->SetFloat("float", 0.75f);
    store->SetString("string", "12");
    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);
    for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(store->HasKey(key)) << key;
}

TEST_P(KeyValueStoreTest, WritesReplaceValueAndType) {
    store->SetInt("CurrentLevel", 3);
    store->SetInt("CurrentLevel", 4);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 4);

    store->SetString("CurrentLevel", "four");
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), -1);
    EXPECT_EQ(store->GetString("CurrentLevel"), "four");

    store->SetFloat("CurrentLevel", 4.5f);
    EXPECT_EQ(store->GetString("CurrentLevel", "d"), "d");
    EXPECT_EQ(store->GetFloat("CurrentLevel"), 4.5f);
}

// Keys differing by case or by a longer ending are separate entries, and a shared beginning such
// as "OwnedItem_" matches nothing.
TEST_P(KeyValueStoreTest, KeysAreExact) {
    store->SetInt("OwnedItem_1", 1);
    store->SetInt("OwnedItem_10", 10);
    store->SetInt("owneditem_1", 2);
    EXPECT_EQ(store->GetInt("OwnedItem_1"), 1);
    EXPECT_EQ(store->GetInt("OwnedItem_10"), 10);
    EXPECT_EQ(store->GetInt("owneditem_1"), 2);
    EXPECT_FALSE(store->HasKey("OwnedItem_"));
}

INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreTest, testing::ValuesIn(backends),
                         [](const testing::TestParamInfo<Backend>& info) { return info.param.name; });

TEST(KeyValueStoreInstance, IsInMemoryUntilOneIsSet) {
    LogCapture log;
    // Drops whatever store an earlier test left, so the next Instance() call has to make one
    // itself.
    KeyValueStore::SetInstance(nullptr);
    KeyValueStore& lazy = KeyValueStore::Instance();
    lazy.SetInt("GDPR", 1);
    EXPECT_EQ(&KeyValueStore::Instance(), &lazy);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("GDPR"), 1);

    auto set = std::make_unique<MemoryKeyValueStore>();
    // Taken before the move, which leaves the unique_ptr empty.
    KeyValueStore* setPointer = set.get();
    KeyValueStore::SetInstance(std::move(set));
    EXPECT_EQ(&KeyValueStore::Instance(), setPointer);
    EXPECT_FALSE(KeyValueStore::Instance().HasKey("GDPR"));
    KeyValueStore::Instance().SetInt("GDPR", 2);

    KeyValueStore::SetInstance(nullptr);
    EXPECT_FALSE(KeyValueStore::Instance().HasKey("GDPR"));
    // The HasKey call above made another store on demand; clearing it keeps this test's state from
    // later ones.
    KeyValueStore::SetInstance(nullptr);
}
}  // namespace
