#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/platform/KeyValueStore.h"

// Values kept in memory only, lost when the store goes: for tests, and for a run whose store on
// disk could not be opened.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    MemoryKeyValueStore() = default;

protected:
    const Value* Find(std::string_view key) const override;
    void Store(std::string_view key, Value value) override;

private:
    std::map<std::string, Value, std::less<>> values;
};
