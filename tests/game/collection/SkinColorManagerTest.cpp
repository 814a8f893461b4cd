/*
 * Checks the skin palette: how many colours are unlocked, which is selected, the points that buy
 * new ones, and the colours given to bots. A manager reads the store when it wakes, keeps its
 * state in memory and writes changes back as they happen, so tests look at both the getters and
 * the raw keys. Unlocked colours are a prefix of the palette, which makes a single count enough to
 * tell whether an index is available. Only the first living manager registers and loads, hence the
 * removals between cases.
 */
#include "game/collection/SkinColorManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

// The entries are all different, because the random test finds an index again by comparing
// colours.
const std::vector<Color> kPalette = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0), Color(0, 1, 1)};

class SkinColorManagerTest : public EngineTest {
protected:
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    // A manager as the scene makes it: the palette is set before it wakes.
    SkinColorManager& Make() {
        engine.BeginConstruction();
        SkinColorManager& m = SceneObject::Create("Skins").AddComponent<SkinColorManager>();
        m.Colors = kPalette;
        engine.EndConstruction();
        return m;
    }
    // Frees Instance immediately, so the next Make registers and loads from the store.
    void Remove(SkinColorManager& m) { engine.DestroyNow(m.sceneObject()); }

    static KeyValueStore& Store() { return KeyValueStore::Instance(); }

    std::vector<Color> announced;
};

TEST_F(SkinColorManagerTest, AFreshInstallHasTheFirstColourOnlyAndNoPoints) {
    SkinColorManager& m = Make();
    EXPECT_EQ(SkinColorManager::Instance, &m);
    EXPECT_EQ(m.NewColorUnlockPrice(), 17500);
    EXPECT_EQ(m.CurrentPoints(), 0);
    EXPECT_EQ(m.SkinsUnlocked(), 1);
    EXPECT_EQ(m.SelectedSkinColorIndex(), 0);
    EXPECT_EQ(m.GetSelectedSkinColor(), kPalette[0]);
    EXPECT_TRUE(m.HasSkinColor(0));
    EXPECT_FALSE(m.HasSkinColor(1));
    EXPECT_TRUE(m.HasNewColorsTounlock());
    EXPECT_FALSE(Store().HasKey("ColorSkinsUnlocked")) << "reading never writes the default back";
}

TEST_F(SkinColorManagerTest, AColourIsUnlockedOnlyOnceTheBankHoldsThePrice) {
    // Each row starts with two colours unlocked and a price of 17500: 40000 points pay for one
    // colour and leave 40000 - 17500 = 22500, although that would buy another.
    const struct {
        int points;
        int unlockedAfter;
        int pointsAfter;
    } cases[] = {
        {17499, 2, 17499},  // one short: nothing changes
        {17500, 3, 0},
        {40000, 3, 22500},  // one colour per call; the rest stays in the bank
    };
    for (const auto& c : cases) {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Store().SetInt("ColorSkinsUnlocked", 2);
        SkinColorManager& m = Make();
        m.AddPoints(c.points);
        // The default of -1 tells a missing key from a stored 0, so this proves that AddPoints
        // writes at once.
        EXPECT_EQ(Store().GetInt("CurrentSkinPoints", -1), c.points) << c.points;
        // The result is the index of the newest unlocked colour, count minus one. When the points
        // fall short it is still the old one: count 2 gives 1.
        EXPECT_EQ(m.TryUnlockNewColor(), c.unlockedAfter - 1) << c.points;
        EXPECT_EQ(m.SkinsUnlocked(), c.unlockedAfter) << c.points;
        EXPECT_EQ(m.CurrentPoints(), c.pointsAfter) << c.points;
        EXPECT_EQ(Store().GetInt("CurrentSkinPoints", -1), c.pointsAfter) << c.points;
        EXPECT_EQ(Store().GetInt("ColorSkinsUnlocked", -1), c.unlockedAfter) << c.points;
        Remove(m);
    }
}

TEST_F(SkinColorManagerTest, TheBankIsRestoredAndAddsUp) {
    Store().SetInt("CurrentSkinPoints", 1200);
    SkinColorManager& m = Make();
    EXPECT_EQ(m.CurrentPoints(), 1200);
    m.AddPoints(300);
    // Negative amounts are taken from the bank: 1200 + 300 - 100 = 1400.
    m.AddPoints(-100);
    EXPECT_EQ(m.CurrentPoints(), 1400);
    EXPECT_EQ(Store().GetInt("CurrentSkinPoints"), 1400);
}

TEST_F(SkinColorManagerTest, TheBankStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    // The sum is clamped to the range of int: top - 10 plus 2000 gives top, and bottom + 5 minus
    // 100 gives bottom. The last row lands exactly on top, where nothing needs clamping.
    const struct {
        int stored;
        int added;
        int bank;
    } cases[] = {{top - 10, 2000, top}, {top, 1, top}, {bottom + 5, -100, bottom}, {top - 10, 10, top}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
        // The store is shared by the rows, but this overwrites the balance before the next manager
        // loads it.
        Store().SetInt("CurrentSkinPoints", c.stored);
        SkinColorManager& m = Make();
        m.AddPoints(c.added);
        EXPECT_EQ(m.CurrentPoints(), c.bank);
        EXPECT_EQ(Store().GetInt("CurrentSkinPoints"), c.bank);
        Remove(m);
    }
}

TEST_F(SkinColorManagerTest, SelectingAColourStoresItAndAnnouncesItToListeners) {
    Store().SetInt("ColorSkinsUnlocked", 4);
    SkinColorManager& m = Make();
    m.SelectSkinColorIndex(2);
    EXPECT_EQ(Store().GetInt("SelectedSkinColorIndex", -1), 2) << "stored with nobody listening";
    EXPECT_EQ(m.SelectedSkinColorIndex(), 2);

    m.OnSkinColorChanged.Subscribe(this, [this](Color c) { announced.push_back(c); });
    m.SelectSkinColorIndex(1);
    // Selecting the same index again must not be filtered out as no change.
    m.SelectSkinColorIndex(1);
    EXPECT_EQ(announced, (std::vector<Color>{kPalette[1], kPalette[1]})) << "every selection is announced";
    EXPECT_EQ(Store().GetInt("SelectedSkinColorIndex", -1), 1);
    EXPECT_EQ(m.GetSelectedSkinColor(), kPalette[1]);
}

TEST_F(SkinColorManagerTest, DamagedStoredValuesFallBackWithAMessageAndStayInTheStore) {
    // The unlocked count is brought into 1 to 5 first, and the selection is then checked against
    // the corrected count. For 99/80 the count becomes 5, and 80 is beyond it, so the selection
    // falls to 0; for 99/4 the count becomes 5 and 4 is kept.
    const struct {
        int storedUnlocked, storedSelected;
        int unlocked, selected;
        bool reported;
    } cases[] = {
        {3, 2, 3, 2, false},   // sound values are taken as they are
        {5, 4, 5, 4, false},   // every colour unlocked, the last selected
        {1, 7, 1, 0, true},    // a selection beyond the unlocked colours
        {3, -1, 3, 0, true},   // a negative selection
        {3, 3, 3, 0, true},    // one past the last unlocked colour
        {0, 0, 1, 0, true},    // the first colour is always unlocked
        {-4, 0, 1, 0, true},
        {99, 4, 5, 4, true},   // more colours than the palette has
        {99, 80, 5, 0, true},
    };
    for (const auto& c : cases) {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Store().SetInt("CurrentSkinPoints", 9000);
        Store().SetInt("ColorSkinsUnlocked", c.storedUnlocked);
        Store().SetInt("SelectedSkinColorIndex", c.storedSelected);
        // Placed before Make so that messages from loading are captured.
        LogCapture log;
        SkinColorManager& m = Make();
        EXPECT_EQ(m.SkinsUnlocked(), c.unlocked) << c.storedUnlocked << "/" << c.storedSelected;
        EXPECT_EQ(m.SelectedSkinColorIndex(), c.selected) << c.storedUnlocked << "/" << c.storedSelected;
        EXPECT_EQ(m.GetSelectedSkinColor(), kPalette[static_cast<std::size_t>(c.selected)]);
        EXPECT_EQ(m.CurrentPoints(), 9000) << "points are never lost";
        EXPECT_EQ(!log.errors.empty(), c.reported) << c.storedUnlocked << "/" << c.storedSelected;
        // Corrections stay in memory: merely loading must not overwrite what was stored.
        EXPECT_EQ(Store().GetInt("ColorSkinsUnlocked"), c.storedUnlocked) << "the store is left as it was";
        EXPECT_EQ(Store().GetInt("SelectedSkinColorIndex"), c.storedSelected);
        Remove(m);
    }
}

TEST_F(SkinColorManagerTest, AnIndexOutsideThePaletteIsReportedAndChangesNothing) {
    Store().SetInt("ColorSkinsUnlocked", 3);
    // Selection 1 differs from the fallback index 0, so a bad index that reset the selection would
    // show.
    Store().SetInt("SelectedSkinColorIndex", 1);
    SkinColorManager& m = Make();
    m.OnSkinColorChanged.Subscribe(this, [this](Color c) { announced.push_back(c); });
    LogCapture log;
    // Covers a negative index, the first one past the five colours, and one far beyond. Each is
    // passed to two calls, which makes the six messages.
    for (int index : {-1, 5, 100}) {
        EXPECT_EQ(m.GetSkinColor(index), kPalette[0]) << index;
        m.SelectSkinColorIndex(index);
    }
    EXPECT_EQ(log.errors.size(), 6u);
    EXPECT_EQ(m.SelectedSkinColorIndex(), 1);
    EXPECT_EQ(Store().GetInt("SelectedSkinColorIndex"), 1);
    EXPECT_TRUE(announced.empty());
}

TEST_F(SkinColorManagerTest, RandomColoursComeFromTheWholePaletteLockedOrNot) {
    SkinColorManager& m = Make();
    Random::InitState(7);
    std::set<std::size_t> seen;
    // With five equally likely colours, the chance of missing a given one in 200 draws is 0.8 to
    // the power 200, practically zero; the fixed seed also makes the outcome repeatable.
    for (int i = 0; i < 200; ++i) {
        const Color c = m.GetRandomColor();
        // The palette size serves as "not found", which the assertion below rejects.
        std::size_t found = kPalette.size();
        for (std::size_t k = 0; k < kPalette.size(); ++k)
            if (kPalette[k] == c) found = k;
        ASSERT_LT(found, kPalette.size()) << "a palette entry";
        seen.insert(found);
    }
    EXPECT_EQ(seen.size(), kPalette.size()) << "locked colours included";
}

// Bots drawn one after another for a race: the player's colour never, each bot its own colour
// while any is left, then the colours spread evenly, whatever the seed and the player's colour.
TEST_F(SkinColorManagerTest, BotColoursAvoidThePlayerAndEachOtherWhileColoursAreLeft) {
    SkinColorManager& m = Make();
    const int size = static_cast<int>(kPalette.size());
    std::set<int> drawnFirst;
    for (int seed = 1; seed <= 60; ++seed) {
        Random::InitState(static_cast<std::uint32_t>(seed));
        // The remainder runs through all five indices, so over 60 seeds each colour is the
        // player's 12 times.
        const int player = seed % size;
        std::vector<int> bots;
        // The list passed in grows with each draw, so a bot's choice can take account of the
        // colours already worn.
        for (int b = 0; b < 19; ++b) bots.push_back(m.GetBotColorIndex(player, bots));
        drawnFirst.insert(bots[0]);
        std::vector<int> wornBy(kPalette.size(), 0);
        for (int i : bots) {
            // Asserted rather than expected, because a failure must leave the test before the
            // index is used on wornBy.
            ASSERT_GE(i, 0);
            ASSERT_LT(i, size);
            ++wornBy[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(wornBy[static_cast<std::size_t>(player)], 0) << "seed " << seed;
        // Four colours remain beside the player's, so the first four bots must all differ.
        EXPECT_EQ(std::set<int>(bots.begin(), bots.begin() + (size - 1)).size(), static_cast<std::size_t>(size - 1))
            << "the first bots wear colours of their own; seed " << seed;
        for (int k = 0; k < size; ++k) {
            if (k == player) continue;
            // Nineteen bots over four colours is 4 each with 3 left over; integer division gives
            // the lower limit of 4.
            EXPECT_GE(wornBy[static_cast<std::size_t>(k)], 19 / (size - 1)) << "evenly spread";
        }
    }
    EXPECT_EQ(drawnFirst.size(), kPalette.size()) << "the draw is random, not the first free entry";
}

TEST_F(SkinColorManagerTest, ABotColourFromATinyPalette) {
    // Built by hand because Make would fill the palette.
    engine.BeginConstruction();
    SkinColorManager& m = SceneObject::Create("Skins").AddComponent<SkinColorManager>();
    engine.EndConstruction();
    EXPECT_EQ(m.GetBotColorIndex(0, {}), -1) << "no palette";
    m.Colors = {Color(1, 0, 0)};
    EXPECT_EQ(m.GetBotColorIndex(0, {0, 0}), 0) << "one colour: the bots share the player's";
    m.Colors = {Color(1, 0, 0), Color(0, 1, 0)};
    // Colour 1 is already worn twice, yet it is preferred to the player's colour 0.
    EXPECT_EQ(m.GetBotColorIndex(0, {1, 1}), 1) << "two colours: every bot wears the other one";
}

TEST_F(SkinColorManagerTest, ASecondManagerNeitherRegistersNorLoads) {
    SkinColorManager& first = Make();
    // Stored after the first manager woke, so 0 from the second and 500 from the third show which
    // of them loaded.
    Store().SetInt("CurrentSkinPoints", 500);
    SkinColorManager& second = Make();
    EXPECT_EQ(SkinColorManager::Instance, &first);
    EXPECT_EQ(second.CurrentPoints(), 0);
    Remove(first);
    EXPECT_EQ(SkinColorManager::Instance, nullptr) << "a destroyed manager counts as none";
    // The second manager is still alive but has not taken the free place; only one that wakes
    // afterwards registers.
    SkinColorManager& third = Make();
    EXPECT_EQ(SkinColorManager::Instance, &third);
    EXPECT_EQ(third.CurrentPoints(), 500);
}

TEST_F(SkinColorManagerTest, AnEmptyPaletteIsReportedNotACrash) {
    engine.BeginConstruction();
    SkinColorManager& m = SceneObject::Create("Skins").AddComponent<SkinColorManager>();
    engine.EndConstruction();
    // Starts after construction, so only messages from the calls below are counted: two for the
    // three of them.
    LogCapture log;
    EXPECT_EQ(m.GetRandomColor(), Color::White());
    EXPECT_EQ(m.GetSelectedSkinColor(), Color::White());
    EXPECT_FALSE(m.HasNewColorsTounlock());
    EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
