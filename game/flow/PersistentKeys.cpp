/*
 * Passes each key's name and default to the key-value store, which does the actual reading and
 * writing. Owned items have no fixed entry in the table; their key is built from the prefix and
 * the item's id.
 */
#include "game/flow/PersistentKeys.h"

#include "engine/platform/KeyValueStore.h"

namespace PersistentKeys {

int IntKey::Read() const { return KeyValueStore::Instance().GetInt(name, defaultValue); }
void IntKey::Write(int value) const { KeyValueStore::Instance().SetInt(name, value); }

float FloatKey::Read() const { return KeyValueStore::Instance().GetFloat(name, defaultValue); }
void FloatKey::Write(float value) const { KeyValueStore::Instance().SetFloat(name, value); }

std::string StringKey::Read() const { return KeyValueStore::Instance().GetString(name, defaultValue); }
void StringKey::Write(std::string_view value) const { KeyValueStore::Instance().SetString(name, value); }

// The id "hat" is looked up as "OwnedItem_hat"; it is used as given, so reader and writer must
// spell it alike.
int ReadOwnedItem(std::string_view itemId) {
    return KeyValueStore::Instance().GetInt(std::string(OwnedItemPrefix) + std::string(itemId), OwnedItemDefault);
}
void WriteOwnedItem(std::string_view itemId, int value) {
    KeyValueStore::Instance().SetInt(std::string(OwnedItemPrefix) + std::string(itemId), value);
}

}  // namespace PersistentKeys
