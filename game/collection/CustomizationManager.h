#pragma once
// A catalogue of looks (a material and its texture scroll speed) the player can own and equip.
// Ownership and the equipped id are read once when the shared instance registers and afterwards
// kept in memory and in the store together; ownership only grows. The item "default" is owned
// by every player without being stored. The catalogue is set with the scene before it wakes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Material;

class CustomizationManager final : public Component {
public:
    struct CustomizationItem {
        bool IsOwned() const { return isOwned_; }
        void SetIsOwned(bool owned) { isOwned_ = owned; }

        std::string id;
        std::shared_ptr<Material> material;
        Vec2 materialOffsetSpeed{0.0f};

    private:
        bool isOwned_ = false;  // computed at registration, never stored with the catalogue
    };

    using d_OnItemEquipped = Event<const std::string&>;

    static constexpr const char* kDefaultItemId = "default";

    static CustomizationManager* Instance;

    std::vector<CustomizationItem> items;

    const std::string& ActiveItemId() const { return activeItemId_; }
    int ItemsOwnedCount() const { return itemsOwnedCount_; }

    d_OnItemEquipped OnItemEquipped;

    static std::string LoadActiveItem();
    bool OwnsItem(const std::string& itemId) const;
    // None for an id that is not in the catalogue.
    CustomizationItem* GetItemById(const std::string& id);
    // None (with a message) outside the catalogue.
    CustomizationItem* GetItemByIndex(int index);
    CustomizationItem* GetActiveItem();
    // Owned or not; none only for an empty catalogue.
    CustomizationItem* GetRandomItem();
    // Equips, stores and announces; callers equip items they own.
    void EquipItem(const std::string& customizationItemId);
    // Grants a random unowned item and equips it; none when everything is owned.
    CustomizationItem* UnlockRandom();
    bool HasCollectedAllItems() const;
    // The next owned item after the equipped one (+1 or −1), cycling; it is not equipped. None
    // when nothing is owned.
    CustomizationItem* GetNextActiveItem(int direction);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int CalculateItemsOwned();
    void ReportDuplicateIds() const;

    std::string activeItemId_ = kDefaultItemId;
    int itemsOwnedCount_ = 0;
};
