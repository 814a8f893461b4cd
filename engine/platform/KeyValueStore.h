#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// Small values the game keeps between runs (progress, volumes, consent, points): 32-bit ints,
// floats and strings under string keys.
//
// Decisions:
// - Every read names a default, returned when the key is absent or holds another type (no
//   conversion between types: an int stored under "SFXVolume" does not read as a float). A read
//   never writes the default back.
// - A write replaces the key's value and its type.
// - The public calls are not virtual, so the defaults above live in one place and a default
//   argument can never differ between a base and a derived declaration; backends implement
//   Find and Store only.
// - One shared instance for the game, set up at start. Until one is set, Instance() makes an
//   in-memory store so early or test code never crashes; its values are lost at exit.
//   A reference from Instance() stays valid until the next SetInstance. Not thread-safe: the
//   game reads and writes from the main thread.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string def = "") const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;

    // Writes made while a Batch lives reach the disk together, or not at all if the game dies
    // first (points spent and the colour they bought). Batches nest; the outermost one commits.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

    static KeyValueStore& Instance();
    // Replaces the shared instance; nullptr goes back to a lazily made in-memory store.
    static void SetInstance(std::unique_ptr<KeyValueStore> store);

protected:
    using Value = std::variant<int, float, std::string>;

    KeyValueStore() = default;

    // The value under `key`, or nullptr. The pointer is valid until the next Store.
    virtual const Value* Find(std::string_view key) const = 0;
    virtual void Store(std::string_view key, Value value) = 0;
    // Around the writes of the outermost batch; stores that write at once need neither.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

private:
    int batchDepth_ = 0;
};
