/*
 * Holds values in a map searched directly by string_view, so lookups and overwrites build no key
 * string; only a new key is copied.
 */
#include "engine/platform/MemoryKeyValueStore.h"

#include <utility>

const KeyValueStore::Value* MemoryKeyValueStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

void MemoryKeyValueStore::Store(std::string_view key, Value value) {
    if (auto it = values.find(key); it != values.end())
        it->second = std::move(value);
    else
        values.emplace(std::string(key), std::move(value));
}
