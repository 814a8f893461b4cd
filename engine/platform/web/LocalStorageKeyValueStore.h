#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"

// The key-value store of the browser build, in the page's localStorage, which survives a reload
// and a browser restart.
//
// Decisions:
// - Each value is one localStorage item named prefix + key ("tubeslide.CurrentLevel"), its
//   text typed as StoredValueText writes it ("int:3"): the type is kept as the SQLite store's
//   type column keeps it. Items without the prefix belong to someone else and are left alone.
// - Everything under the prefix is loaded at open and kept in memory: reads never reach the
//   browser. Every write is one setItem at once.
// - An item whose text is not a typed value (edited by hand, written by something else) is
//   skipped with one error line naming it and left as it is; reads of its key give the default
//   until the game writes it again.
// - localStorage missing or refused (storage disabled, a sandboxed frame): one error line and the
//   values live in memory for the run. A write the browser refuses (quota) logs one error line
//   and the value waits in memory; every later write that succeeds takes the waiting values with
//   it, and one info line names them once they are stored: a purchase made while the quota was
//   full is not lost once there is room.
// - The writes of a Batch are held and made at its end in one go of the page's script, which
//   nothing else on the page can interleave with.
class LocalStorageKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* defaultPrefix = "tubeslide.";

    static std::unique_ptr<LocalStorageKeyValueStore> Open(std::string prefix = defaultPrefix);

    // False when localStorage could not be used and values live in memory for this run.
    bool IsPersistent() const { return persistent_; }

protected:
    const Value* Find(std::string_view key) const override;
    void Store(std::string_view key, Value value) override;
    void BeginBatch() override;
    void EndBatch() override;

private:
    explicit LocalStorageKeyValueStore(std::string prefix) : prefix_(std::move(prefix)) {}
    // setItem of the key's current value; false (logged) when the browser refused it.
    bool Write(const std::string& key);
    // Writes `key`, then, when that worked, whatever waits from earlier refusals.
    void WriteWithWaiting(const std::string& key);

    std::string prefix_;
    bool persistent_ = false;
    bool inBatch_ = false;
    std::vector<std::string> held_;  // keys written during the batch, in order
    std::set<std::string, std::less<>> waiting_;  // keys the browser refused, not stored since
    std::map<std::string, Value, std::less<>> values_;
};
