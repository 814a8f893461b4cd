/*
 * Serves reads from a map in memory and copies writes to the browser's localStorage as typed text.
 * Open tests the storage, loads the items under the prefix as one JSON object and decodes them
 * into the map. Store changes the map first, then writes the item through WriteWithWaiting or,
 * during a batch, holds the key until EndBatch. Keys whose write was refused wait in a set and are
 * tried again after a later write succeeds. When the storage cannot be used, persistent_ stays
 * false and Store stops at the map.
 */
#include "engine/platform/web/LocalStorageKeyValueStore.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/web/StoredValueText.h"

namespace {

// 1 when localStorage answers, 0 when it is missing or access to it throws.
EM_JS(int, tubeslide_storage_available, (), {
    try {
        var probe = "__tubeslide_probe__";
        // A real write and removal are tried, because storage that can be reached may still refuse
        // writes.
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The items under the prefix as a JSON object of key (without the prefix) to stored text, or
// nothing when localStorage cannot be read; the caller frees it.
EM_JS(char*, tubeslide_storage_load, (const char* prefix), {
    var wanted = UTF8ToString(prefix);
    var items = {};
    try {
        var storage = window.localStorage;
        for (var i = 0; i < storage.length; i++) {
            var name = storage.key(i);
            // The prefix must stand at the very start of the name. With the prefix "tubeslide.",
            // the item "tubeslide.CurrentLevel" is returned under the key "CurrentLevel".
            if (name === null || name.indexOf(wanted) !== 0) continue;
            var value = storage.getItem(name);
            if (value !== null) items[name.substring(wanted.length)] = value;
        }
    } catch (e) {
        // Arrives in C++ as a null pointer. Storage without matching items gives "{}" instead, so
        // the two cases stay apart.
        return 0;
    }
    var text = JSON.stringify(items);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// An empty string on success, else the browser's reason; the caller frees it.
// The value is given by its length, so a string holding a NUL is kept whole.
EM_JS(char*, tubeslide_storage_set, (const char* name, const char* value, int valueBytes), {
    var reason = "";
    try {
        var text = new TextDecoder().decode(HEAPU8.subarray(value, value + valueBytes));
        window.localStorage.setItem(UTF8ToString(name), text);
    } catch (e) {
        reason = String(e && e.name ? e.name + ": " + e.message : e);
        // An empty reason would be read as success, so a thrown value that turns into empty text
        // gets a word of its own.
        if (reason === "") reason = "refused";
    }
    var size = lengthBytesUTF8(reason) + 1;
    var out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
});

// Takes ownership of a buffer the scripts above got from _malloc: copies the text, then frees it.
// Null gives an empty string.
std::string TakeString(char* text) {
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

}  // namespace

// Does not return null: on each failure the caller still gets a working store that lives in
// memory, with persistent_ left false.
std::unique_ptr<LocalStorageKeyValueStore> LocalStorageKeyValueStore::Open(std::string prefix) {
    std::unique_ptr<LocalStorageKeyValueStore> store(new LocalStorageKeyValueStore(std::move(prefix)));
    const std::string inMemory = "; keeping values in memory for this run";
    if (tubeslide_storage_available() == 0) {
        Log::Error("key-value store: the browser's localStorage cannot be used" + inMemory);
        return store;
    }
    char* loaded = tubeslide_storage_load(store->prefix_.c_str());
    if (loaded == nullptr) {
        Log::Error("key-value store: the browser's localStorage cannot be read" + inMemory);
        return store;
    }
    // The last argument turns exceptions off; text that does not parse gives a discarded value,
    // which fails the is_object check below.
    const nlohmann::json items = nlohmann::json::parse(loaded, nullptr, false);
    std::free(loaded);
    if (!items.is_object()) {
        Log::Error("key-value store: the browser's localStorage gave unreadable items" + inMemory);
        return store;
    }
    store->persistent_ = true;
    std::vector<std::string> skipped;
    for (const auto& [key, text] : items.items()) {
        std::optional<StoredValueText::Value> value;
        if (text.is_string()) value = StoredValueText::Decode(text.get_ref<const std::string&>());
        if (value)
            store->values_.insert_or_assign(key, std::move(*value));
        else
            skipped.push_back(store->prefix_ + key);
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& name : skipped) names += (names.empty() ? "" : ", ") + name;
        Log::Error("key-value store: skipped " + std::to_string(skipped.size()) +
                   " localStorage item(s) that are not a typed value (" + names +
                   "); their keys read as defaults and the items stay as they are");
    }
    return store;
}

// The pointer leads into the map, whose nodes stay in place when other keys are added; a later
// Store to the same key changes the value it points at.
const KeyValueStore::Value* LocalStorageKeyValueStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

void LocalStorageKeyValueStore::Store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        it = values_.emplace(std::string(key), std::move(value)).first;
    if (!persistent_) return;
    if (inBatch_) {
        // Holds the key, not the value, so a key stored twice in a batch is written once with its
        // last value: a=1, b=2, a=3 ends as the writes a=3, b=2.
        if (std::find(held_.begin(), held_.end(), it->first) == held_.end()) held_.push_back(it->first);
        return;
    }
    WriteWithWaiting(it->first);
}

bool LocalStorageKeyValueStore::Write(const std::string& key) {
    const auto it = values_.find(key);
    // A key without a value has nothing to save and counts as done.
    if (it == values_.end()) return true;
    const std::string name = prefix_ + key;
    const std::string text = StoredValueText::Encode(it->second);
    const std::string error =
        TakeString(tubeslide_storage_set(name.c_str(), text.data(), static_cast<int>(text.size())));
    if (error.empty()) return true;
    Log::Error("key-value store: cannot save \"" + key + "\" to localStorage (" + error +
               "); keeping it in memory and saving it with the next write that succeeds");
    return false;
}

void LocalStorageKeyValueStore::WriteWithWaiting(const std::string& key) {
    if (!Write(key)) {
        waiting_.insert(key);
        return;
    }
    // The key may itself have been waiting; removing it first keeps the loop from writing it a
    // second time.
    waiting_.erase(key);
    std::string names;
    int saved = 0;
    for (auto w = waiting_.begin(); w != waiting_.end();) {
        // Stops at the first refusal and leaves the rest for a later success. With b and c
        // waiting, if b is saved and c refused, saved is 1 and c stays in the set.
        if (!Write(*w)) break;
        names += (names.empty() ? "\"" : ", \"") + *w + "\"";
        ++saved;
        w = waiting_.erase(w);
    }
    if (saved > 0)
        Log::Info("key-value store: saved " + std::to_string(saved) +
                  " value(s) kept in memory after a refused write (" + names + ") to localStorage");
}

void LocalStorageKeyValueStore::BeginBatch() { inBatch_ = true; }

void LocalStorageKeyValueStore::EndBatch() {
    inBatch_ = false;
    std::vector<std::string> keys;
    // Empties held_ for the next batch before writing. A refused key does not stop the loop: it
    // goes to waiting_ and the next one is still tried.
    keys.swap(held_);
    for (const std::string& key : keys) WriteWithWaiting(key);
}
