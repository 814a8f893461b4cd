/*
 * Puts the typed reads and writes on top of a backend's Find and Store, counts open batches, and
 * owns the shared store, which is made in memory if asked for before one is set.
 */
#include "engine/platform/KeyValueStore.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"

namespace {
std::unique_ptr<KeyValueStore>& Shared() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int def) const {
    // A missing key and a value of another type both end as a null pointer, so one test covers
    // both; GetFloat and GetString work alike.
    const Value* found = Find(key);
    const int* value = found != nullptr ? std::get_if<int>(found) : nullptr;
    return value != nullptr ? *value : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const Value* found = Find(key);
    const float* value = found != nullptr ? std::get_if<float>(found) : nullptr;
    return value != nullptr ? *value : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string def) const {
    const Value* found = Find(key);
    const std::string* value = found != nullptr ? std::get_if<std::string>(found) : nullptr;
    if (value == nullptr) return def;
    return *value;
}

void KeyValueStore::SetInt(std::string_view key, int value) { Store(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) { Store(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    // Nested batches move the depth 0, 1, 2, 1, 0: BeginBatch runs on leaving 0 and EndBatch on
    // returning to it.
    if (store_.batchDepth_++ == 0) store_.BeginBatch();
}

KeyValueStore::Batch::~Batch() {
    if (--store_.batchDepth_ == 0) store_.EndBatch();
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

KeyValueStore& KeyValueStore::Instance() {
    std::unique_ptr<KeyValueStore>& store = Shared();
    if (!store) {
        Log::Info("key-value store: none was set up, keeping values in memory for this run");
        store = std::make_unique<MemoryKeyValueStore>();
    }
    return *store;
}

// The old store is destroyed here, so no Batch on it may still be alive: its destructor uses the
// store.
void KeyValueStore::SetInstance(std::unique_ptr<KeyValueStore> store) { Shared() = std::move(store); }
