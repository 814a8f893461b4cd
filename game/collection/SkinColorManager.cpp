/*
 * Keeps the point bank, the number of unlocked colours and the selected index, loaded by Init and
 * saved by the methods that change them. AddPoints fills the bank, TryUnlockNewColor trades points
 * for the next colour in the palette, and SelectSkinColorIndex stores a choice and announces its
 * colour. Colour lookups fall back to a usable colour when the index or the palette is no good.
 * Bots are given palette indices that avoid the player's.
 */
#include "game/collection/SkinColorManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "game/flow/PersistentKeys.h"

SkinColorManager* SkinColorManager::Instance = nullptr;

void SkinColorManager::Awake() {
    if (Instance != nullptr) return;
    Instance = this;
    Init();
}

void SkinColorManager::OnDestroy() {
    // A spare manager that is destroyed must not unregister the shared one.
    if (Instance == this) Instance = nullptr;
}

void SkinColorManager::Init() {
    currentPoints_ = PersistentKeys::CurrentSkinPoints.Read();
    skinsUnlocked_ = PersistentKeys::ColorSkinsUnlocked.Read();
    selectedSkinColorIndex_ = PersistentKeys::SelectedSkinColorIndex.Read();

    // A damaged store must not cost the player anything: the values are corrected in memory
    // only, so the stored ones stay for a later palette that has room for them, and the points
    // are never touched.
    const int paletteSize = static_cast<int>(Colors.size());
    // The count is corrected before the selection, which is judged against it: with a palette of
    // 6, a stored count of 9 and selection 7, the count becomes 6 and the selection then falls
    // back to 0. An empty palette sets no upper limit.
    if (skinsUnlocked_ < 1) {
        Log::Error("SkinColorManager: stored ColorSkinsUnlocked " + std::to_string(skinsUnlocked_) +
                   " is below 1; counting the first colour as unlocked");
        skinsUnlocked_ = 1;
    } else if (paletteSize > 0 && skinsUnlocked_ > paletteSize) {
        Log::Error("SkinColorManager: stored ColorSkinsUnlocked " + std::to_string(skinsUnlocked_) +
                   " is more than the palette's " + std::to_string(paletteSize) +
                   " colours; every colour counts as unlocked");
        skinsUnlocked_ = paletteSize;
    }
    if (selectedSkinColorIndex_ < 0 || selectedSkinColorIndex_ >= skinsUnlocked_) {
        Log::Error("SkinColorManager: stored SelectedSkinColorIndex " + std::to_string(selectedSkinColorIndex_) +
                   " is not an unlocked colour (" + std::to_string(skinsUnlocked_) +
                   " unlocked); using colour 0");
        selectedSkinColorIndex_ = 0;
    }
}

void SkinColorManager::AddPoints(int points) {
    // The bank stops at the ends of its range instead of wrapping to a debt.
    const long long total = static_cast<long long>(currentPoints_) + points;
    // The sum is made in long long because an int addition would overflow before the clamp could
    // act: 2147483647 plus 100 stays 2147483647. Negative points spend from the bank.
    currentPoints_ = static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    PersistentKeys::CurrentSkinPoints.Write(currentPoints_);
}

// With 20000 points, a price of 17500 and 3 colours unlocked, the bank drops to 2500, the count
// becomes 4 and the result is index 3. With 17000 points nothing changes and the result is 2.
int SkinColorManager::TryUnlockNewColor() {
    if (currentPoints_ >= newColorUnlockPrice_) {
        // The points spent and the colour bought are saved together, or neither is.
        const KeyValueStore::Batch batch(KeyValueStore::Instance());
        skinsUnlocked_ += 1;
        // AddPoints writes the new balance itself, so this call has to stay within the lifetime of
        // `batch`, as does the write after it.
        AddPoints(-newColorUnlockPrice_);
        PersistentKeys::ColorSkinsUnlocked.Write(skinsUnlocked_);
    }
    return skinsUnlocked_ - 1;
}

bool SkinColorManager::InPalette(int index) const {
    return index >= 0 && index < static_cast<int>(Colors.size());
}

Color SkinColorManager::GetSkinColor(int index) const {
    if (InPalette(index)) return Colors[static_cast<std::size_t>(index)];
    Log::Error("SkinColorManager: no palette colour " + std::to_string(index) + " (palette of " +
               std::to_string(Colors.size()) + "); using " + (Colors.empty() ? "white" : "colour 0"));
    // The empty palette is handled apart because front() on an empty vector is undefined.
    return Colors.empty() ? Color::White() : Colors.front();
}

Color SkinColorManager::GetSelectedSkinColor() const { return GetSkinColor(selectedSkinColorIndex_); }

// One comparison is enough because colours unlock in palette order: with 3 unlocked, 0 to 2 are
// available and 3 is not.
bool SkinColorManager::HasSkinColor(int index) const { return index < skinsUnlocked_; }

// Callers pass an unlocked colour: only the palette bounds are tested here, and Init turns a
// stored index that is still locked back into 0.
void SkinColorManager::SelectSkinColorIndex(int index) {
    if (!InPalette(index)) {
        Log::Error("SkinColorManager: cannot select colour " + std::to_string(index) + " of a palette of " +
                   std::to_string(Colors.size()) + "; the selection stays " +
                   std::to_string(selectedSkinColorIndex_));
        return;
    }
    // The new index is in memory and in the store before the event, so subscribers can read
    // either.
    selectedSkinColorIndex_ = index;
    PersistentKeys::SelectedSkinColorIndex.Write(index);
    if (OnSkinColorChanged.HasSubscribers()) OnSkinColorChanged.Invoke(Colors[static_cast<std::size_t>(index)]);
}

bool SkinColorManager::HasNewColorsTounlock() const { return skinsUnlocked_ < static_cast<int>(Colors.size()); }

Color SkinColorManager::GetRandomColor() const {
    if (Colors.empty()) {
        Log::Error("SkinColorManager: the palette is empty; using white");
        return Color::White();
    }
    return Colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(Colors.size())))];
}

// With 4 colours, player colour 1 and bots wearing {0, 0, 2}, the counts are {2, 0, 1, 0}. The
// least among 0, 2 and 3 is 0, so entry 3 is the only choice.
int SkinColorManager::GetBotColorIndex(int playerIndex, const std::vector<int>& botIndices) const {
    const int size = static_cast<int>(Colors.size());
    if (size == 0) return -1;
    // With these two sizes out of the way, at least one colour besides the player's exists, so
    // `choices` below is never empty.
    if (size == 1) return 0;
    std::vector<int> wornBy(static_cast<std::size_t>(size), 0);
    // Indices outside the palette, such as the -1 given for an empty one, are not counted.
    for (int i : botIndices)
        if (InPalette(i)) ++wornBy[static_cast<std::size_t>(i)];
    // One more than any colour can be worn, so the first candidate always lowers it.
    int least = static_cast<int>(botIndices.size()) + 1;
    for (int i = 0; i < size; ++i)
        if (i != playerIndex) least = std::min(least, wornBy[static_cast<std::size_t>(i)]);
    std::vector<int> choices;
    // The player's colour is left out here as it was when finding `least`; if only one loop
    // skipped it, the minimum could belong to a colour that may not be chosen.
    for (int i = 0; i < size; ++i)
        if (i != playerIndex && wornBy[static_cast<std::size_t>(i)] == least) choices.push_back(i);
    return choices[static_cast<std::size_t>(Random::Range(0, static_cast<int>(choices.size())))];
}
