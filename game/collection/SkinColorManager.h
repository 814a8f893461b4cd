#pragma once
// The player's skin colours: the palette, how many of its colours are unlocked (always the first
// ones, in palette order), which one is selected and the bank of points that buys the next one.
// Every value goes to the store the moment it changes. The first manager created is the shared
// one; a later one stays inert. The palette is set with the scene before the manager wakes.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

class SkinColorManager final : public Component {
public:
    using d_OnSkinColorChanged = Event<Color>;

    static SkinColorManager* Instance;

    std::vector<Color> Colors;

    int NewColorUnlockPrice() const { return newColorUnlockPrice_; }
    int CurrentPoints() const { return currentPoints_; }
    int SkinsUnlocked() const { return skinsUnlocked_; }
    int SelectedSkinColorIndex() const { return selectedSkinColorIndex_; }

    d_OnSkinColorChanged OnSkinColorChanged;

    void AddPoints(int points);
    // Unlocks at most one colour when the bank holds the price; returns the index of the most
    // recently unlocked colour either way. Callers check that a colour is left to unlock.
    int TryUnlockNewColor();
    Color GetSkinColor(int index) const;
    Color GetSelectedSkinColor() const;
    bool HasSkinColor(int index) const;
    void SelectSkinColorIndex(int index);
    bool HasNewColorsTounlock() const;
    // Any palette entry, locked or not.
    Color GetRandomColor() const;
    // A palette index for a bot: never the player's, and drawn at random among the entries the
    // bots in `botIndices` wear least, so each bot has a colour of its own while any is left.
    // A palette of one colour gives that colour; an empty palette gives -1.
    int GetBotColorIndex(int playerIndex, const std::vector<int>& botIndices) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
    bool InPalette(int index) const;

    const int newColorUnlockPrice_ = 17500;
    int currentPoints_ = 0;
    int skinsUnlocked_ = 1;
    int selectedSkinColorIndex_ = 0;
};
