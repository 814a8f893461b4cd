/*
 * Tracks which catalogue items are owned and which one is equipped. Awake registers the first
 * instance and fills the ownership flags and the count from the store; unlocking then draws an
 * unowned item, records it and passes it to EquipItem, which raises the event. Item pointers
 * handed out point into `items`, so they are valid only while that vector is not resized or
 * replaced.
 */
#include "game/collection/CustomizationManager.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/flow/PersistentKeys.h"

CustomizationManager* CustomizationManager::Instance = nullptr;

void CustomizationManager::Awake() {
    // A second instance leaves before loading anything, so its flags, count and active id keep
    // their defaults.
    if (Instance != nullptr) return;
    Instance = this;
    ReportDuplicateIds();
    activeItemId_ = LoadActiveItem();
    itemsOwnedCount_ = CalculateItemsOwned();
}

void CustomizationManager::OnDestroy() {
    // Only the registered instance clears the pointer; destroying a spare one must not unregister
    // the live one.
    if (Instance == this) Instance = nullptr;
}

// Each extra copy is logged, so an id listed three times gives two messages. The catalogue itself
// is left as it is.
void CustomizationManager::ReportDuplicateIds() const {
    std::set<std::string> seen;
    for (const CustomizationItem& item : items)
        if (!seen.insert(item.id).second)
            Log::Error("CustomizationManager: the catalogue lists \"" + item.id +
                       "\" more than once; lookups find its first entry");
}

std::string CustomizationManager::LoadActiveItem() { return PersistentKeys::ActiveCustomizationItem.Read(); }

bool CustomizationManager::OwnsItem(const std::string& itemId) const {
    // Answered before the store is asked, so the default item needs no entry there. For other ids,
    // every non-zero value counts as owned.
    if (itemId == kDefaultItemId) return true;
    return PersistentKeys::ReadOwnedItem(itemId) != 0;
}

// Not a plain query: it rewrites every item's owned flag from the store while counting.
int CustomizationManager::CalculateItemsOwned() {
    int owned = 0;
    for (CustomizationItem& item : items) {
        item.SetIsOwned(OwnsItem(item.id));
        if (item.IsOwned()) ++owned;
    }
    return owned;
}

CustomizationManager::CustomizationItem* CustomizationManager::GetItemById(const std::string& id) {
    for (CustomizationItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

CustomizationManager::CustomizationItem* CustomizationManager::GetItemByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) {
        Log::Error("CustomizationManager: no item " + std::to_string(index) + " in a catalogue of " +
                   std::to_string(items.size()));
        return nullptr;
    }
    return &items[static_cast<std::size_t>(index)];
}

// Looked up by id on each call; null when the equipped id names no catalogue entry.
CustomizationManager::CustomizationItem* CustomizationManager::GetActiveItem() { return GetItemById(activeItemId_); }

CustomizationManager::CustomizationItem* CustomizationManager::GetRandomItem() {
    if (items.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper bound: with 3 items it must give 0, 1 or
    // 2.
    return &items[static_cast<std::size_t>(Random::Range(0, static_cast<int>(items.size())))];
}

void CustomizationManager::EquipItem(const std::string& customizationItemId) {
    // Memory and store change before the event, so a subscriber that asks for the active item gets
    // the new one.
    activeItemId_ = customizationItemId;
    PersistentKeys::ActiveCustomizationItem.Write(customizationItemId);
    if (OnItemEquipped.HasSubscribers()) OnItemEquipped.Invoke(customizationItemId);
}

CustomizationManager::CustomizationItem* CustomizationManager::UnlockRandom() {
    if (itemsOwnedCount_ >= static_cast<int>(items.size())) return nullptr;
    // The count can only disagree with the flags if the catalogue was edited after registration;
    // without an unowned item the draw below would never end.
    bool anyUnowned = false;
    for (const CustomizationItem& item : items) anyUnowned = anyUnowned || !item.IsOwned();
    if (!anyUnowned) return nullptr;

    // Redraws until an unowned item comes up; with 1 unowned of 10, an even draw takes ten tries
    // on average.
    CustomizationItem* item = GetRandomItem();
    while (item->IsOwned()) item = GetRandomItem();
    // Count, store and flag are all updated before EquipItem raises its event, so subscribers
    // already see the item as owned.
    itemsOwnedCount_ += 1;
    PersistentKeys::WriteOwnedItem(item->id, 1);
    item->SetIsOwned(true);
    EquipItem(item->id);
    return item;
}

bool CustomizationManager::HasCollectedAllItems() const { return itemsOwnedCount_ >= static_cast<int>(items.size()); }

CustomizationManager::CustomizationItem* CustomizationManager::GetNextActiveItem(int direction) {
    const int size = static_cast<int>(items.size());
    // Stays 0 when the equipped id is not in the catalogue, so a step of +1 then begins its search
    // at entry 1.
    int i = 0;
    for (int k = 0; k < size; ++k)
        if (items[static_cast<std::size_t>(k)].id == activeItemId_) i = k;
    // One full lap visits every entry once (for a step of one); without an owned item the
    // search ends there instead of going round for ever.
    for (int step = 0; step < size; ++step) {
        // With 4 items, +1 from entry 3 gives 4 and wraps to 0, and −1 from entry 0 wraps to 3.
        // The last step of the lap lands on the starting entry, so a player who owns only the
        // equipped item gets that one back.
        i += direction;
        if (i < 0) i = size - 1;
        if (i >= size) i = 0;
        if (items[static_cast<std::size_t>(i)].IsOwned()) return &items[static_cast<std::size_t>(i)];
    }
    return nullptr;
}
