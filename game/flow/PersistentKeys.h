#pragma once
// Every value the game keeps between runs, with its type and default: the one table all readers
// and writers use. Values are written the moment they change; nothing is ever deleted.
#include <string>
#include <string_view>

namespace PersistentKeys {

struct IntKey {
    const char* name;
    int defaultValue;
    int Read() const;
    void Write(int value) const;
};

struct FloatKey {
    const char* name;
    float defaultValue;
    float Read() const;
    void Write(float value) const;
};

struct StringKey {
    const char* name;
    const char* defaultValue;
    std::string Read() const;
    void Write(std::string_view value) const;
};

inline constexpr IntKey CurrentLevel{"CurrentLevel", 0};
inline constexpr IntKey HighestLevelProgress{"HighestLevelProgress", 1};
inline constexpr FloatKey SFXVolume{"SFXVolume", 0.5f};
inline constexpr FloatKey MusicVolume{"MusicVolume", 0.5f};
// Exactly 1 means consent was given; any other value means it was not.
inline constexpr IntKey GDPR{"GDPR", 0};
inline constexpr IntKey CurrentSkinPoints{"CurrentSkinPoints", 0};
inline constexpr IntKey ColorSkinsUnlocked{"ColorSkinsUnlocked", 1};
inline constexpr IntKey SelectedSkinColorIndex{"SelectedSkinColorIndex", 0};
inline constexpr StringKey ActiveCustomizationItem{"ActiveCustomizationItem", "default"};

// "OwnedItem_" + id: non-zero means owned.
inline constexpr const char* OwnedItemPrefix = "OwnedItem_";
inline constexpr int OwnedItemDefault = 0;
int ReadOwnedItem(std::string_view itemId);
void WriteOwnedItem(std::string_view itemId, int value);

}  // namespace PersistentKeys
