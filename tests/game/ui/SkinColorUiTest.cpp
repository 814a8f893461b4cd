/*
 * Checks the screen where the player picks an unlocked colour: which swatches show, which one
 * carries the selected ring, and what a pick stores and announces. The first fixture adds plain
 * swatches by hand, and its Open() restores a manager from chosen store values before showing the
 * screen, since the swatches are refreshed on opening. The last case uses the real scene builders
 * to show that a tap on a swatch goes no further.
 */
#include "game/ui/SkinColorUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/palette/SkinPalette.h"
#include "content/scenes/SkinColorScreen.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Outline.h"
#include "game/collection/SkinColorButton.h"
#include "game/collection/SkinColorManager.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

namespace {

const std::vector<Color> kPalette = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
constexpr int kButtons = 5;  // one more than the palette: the spare must stay hidden

class SkinColorUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The haptics object is shared between cases, and its pulse count is compared with exact
        // numbers below.
        Haptics::Instance().Reset();
        BuildUi();
        screen = gameUi->skinColorUi.Get();
        engine.BeginConstruction();
        caption = &SceneObject::Create("GetSkinsTitle", &screen->transform());
        screen->getSkinsTitle = caption;
        for (int i = 0; i < kButtons; ++i) {
            RectTransform& rect = RectTransform::Create("Swatch", &screen->transform());
            SkinColorButton& b = rect.sceneObject().AddComponent<SkinColorButton>();
            // Image and outline are attached before EndConstruction, so each button is complete
            // when construction finishes.
            b.image = &rect.sceneObject().AddComponent<Image>();
            b.outline = &rect.sceneObject().AddComponent<Outline>();
            screen->buttons.push_back(&b);
        }
        engine.EndConstruction();
        // Hides every screen, so that Showing() reports only what a case opens itself.
        for (BaseSccreenUi* s : Screens()) s->Show(false);
    }

    // A manager restored from a store holding these values, then the screen opened.
    SkinColorManager& Open(int unlocked, int selected) {
        // A case may open several times. The old manager goes first, so the new one is the only
        // one and takes its state from the values stored next.
        if (manager) engine.DestroyNow(manager->sceneObject());
        KeyValueStore::Instance().SetInt("ColorSkinsUnlocked", unlocked);
        KeyValueStore::Instance().SetInt("SelectedSkinColorIndex", selected);
        engine.BeginConstruction();
        manager = &SceneObject::Create("Skins").AddComponent<SkinColorManager>();
        manager->Colors = kPalette;
        engine.EndConstruction();
        // Shown last, because the screen reads the unlocked count and the selection from the
        // manager as it opens.
        screen->Show(true);
        return *manager;
    }

    SkinColorButton& Button(int i) const { return *screen->buttons[static_cast<std::size_t>(i)]; }

    // One letter per button: '-' hidden, 'o' shown with the white ring, 'G' with the green one,
    // 'x' with a ring the screen never set.
    std::string Swatches() const {
        std::string out;
        for (int i = 0; i < kButtons; ++i) {
            const SkinColorButton& b = Button(i);
            // Hidden is tested first, so a leftover ring on a hidden button is not reported. Three
            // unlocked with the third selected reads "ooG--".
            if (!b.sceneObject().activeSelf()) out += '-';
            else if (b.outline->effectColor == Color(0, 1, 0, 1)) out += 'G';
            else out += b.outline->effectColor == Color(1, 1, 1, 1) ? 'o' : 'x';
        }
        return out;
    }

    SkinColorUi* screen = nullptr;
    SceneObject* caption = nullptr;
    SkinColorManager* manager = nullptr;
};

TEST_F(SkinColorUiTest, OpeningShowsOneSwatchPerUnlockedColourWithTheSelectedRinged) {
    const struct {
        int unlocked, selected;
        const char* swatches;
        bool caption;
    } cases[] = {
        {1, 0, "G----", true},
        {3, 2, "ooG--", true},
        {3, 0, "Goo--", true},
        {4, 1, "oGoo-", false},  // all unlocked: no caption, the spare button stays hidden
    };
    // The same buttons are reused from row to row. Going from the second row to the third moves
    // the selection from 2 to 0, so the old green ring must turn white again.
    for (const auto& c : cases) {
        Open(c.unlocked, c.selected);
        EXPECT_EQ(Swatches(), c.swatches) << c.unlocked << "/" << c.selected;
        EXPECT_EQ(caption->activeSelf(), c.caption) << c.unlocked << "/" << c.selected;
        // Stops at the unlocked count: colour, index and owner are checked only for swatches that
        // are shown.
        for (int i = 0; i < c.unlocked; ++i) {
            EXPECT_EQ(Button(i).image->color, kPalette[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(Button(i).Index(), i);
            EXPECT_EQ(Button(i).skinColorUi(), screen);
        }
    }
}

TEST_F(SkinColorUiTest, PickingASwatchSelectsStoresAndAnnouncesItsColour) {
    SkinColorManager& m = Open(3, 0);
    std::vector<Color> announced;
    // Subscribed after Open(), so only picks are recorded, not changes made during the restore.
    m.OnSkinColorChanged.Subscribe(this, [&](Color c) { announced.push_back(c); });

    Button(2).OnCliCked();
    EXPECT_EQ(Swatches(), "ooG--");
    EXPECT_EQ(KeyValueStore::Instance().GetInt("SelectedSkinColorIndex"), 2);
    EXPECT_EQ(announced, (std::vector<Color>{kPalette[2]}));
    EXPECT_EQ(Haptics::Instance().PulseCount(), 1) << "the click sounds";

    Button(2).OnCliCked();  // the selected one again: announced again, nothing else moves
    EXPECT_EQ(Swatches(), "ooG--");
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("SelectedSkinColorIndex"), 2);
}

TEST_F(SkinColorUiTest, AColourUnlockedSinceTheLastVisitShowsUpSelected) {
    SkinColorManager& m = Open(1, 0);
    screen->OnBackPressed();
    // Adds exactly the price, so the unlock succeeds and returns the new colour's index, 1, which
    // is selected at once. The swatches must still show the old state until the menu opens the
    // screen again.
    m.AddPoints(m.NewColorUnlockPrice());
    m.SelectSkinColorIndex(m.TryUnlockNewColor());
    EXPECT_EQ(Swatches(), "G----") << "a hidden screen is not refreshed";
    gameUi->mainMenuUi->OnColorsButtonClicked();
    EXPECT_EQ(Swatches(), "oG---");
    EXPECT_EQ(Showing(), "-----s");
}

TEST_F(SkinColorUiTest, BackReturnsToTheMainMenuWithAClick) {
    Open(2, 1);
    EXPECT_EQ(Showing(), "-----s");
    screen->OnBackPressed();
    EXPECT_EQ(Showing(), "m-----");
    EXPECT_EQ(Haptics::Instance().PulseCount(), 1);
}

TEST_F(SkinColorUiTest, WithoutAManagerTheSwatchesAreLeftAloneAndItIsReported) {
    LogCapture log;
    // Open() would create a manager, so the screen is shown directly. All five swatches stay
    // active with the ring colour they were created with.
    screen->Show(true);
    EXPECT_EQ(Swatches(), "xxxxx") << "as the scene made them";
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("SkinColorManager"), std::string::npos) << log.errors[0];
}

TEST_F(SkinColorUiTest, TooFewSwatchesForTheUnlockedColoursIsReported) {
    // Two swatches for four colours: the first two are still shown, and the shortage is logged
    // once, not once per missing swatch. Swatches() cannot be used here, as it walks all five
    // indices and would run past the shortened list.
    screen->buttons.resize(2);
    LogCapture log;
    Open(4, 3);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(Button(0).sceneObject().activeSelf());
    EXPECT_TRUE(Button(1).sceneObject().activeSelf());
}

// The Main scene's layout of the screen: a swatch per palette colour that takes the tap itself,
// so picking a colour never starts the race behind the menus.
class SkinColorScreenLayoutTest : public UiTest {};

TEST_F(SkinColorScreenLayoutTest, TappingASwatchPicksItsColourAndNeverReachesTheRace) {
    BuildUi();
    // Stored before the manager is built, so that the third swatch, tapped below, is unlocked.
    KeyValueStore::Instance().SetInt("ColorSkinsUnlocked", 3);
    engine.BeginConstruction();
    SceneObject& holder = SceneObject::Create("Services");
    SkinColorManager& m = BuildSkinColorManager(holder.transform());
    BuildSkinColorScreen(*gameUi->skinColorUi, *gameUi);
    engine.EndConstruction();
    SkinColorUi& s = *gameUi->skinColorUi;
    // Asserted because index 2 is read from this list further down.
    ASSERT_EQ(s.buttons.size(), SkinPalette::kColors.size());
    EXPECT_EQ(m.Colors.size(), SkinPalette::kColors.size());
    for (BaseSccreenUi* screenUi : Screens()) screenUi->Show(false);
    s.Show(true);
    int presses = 0;
    // Counts presses that reach the game behind the menus; the swatch must consume the tap, so
    // this stays 0.
    gameUi->OnInputDown.Subscribe(this, [&] { ++presses; });
    // Gives the layout a frame before the swatch's rectangle is read; the tap is aimed at its
    // centre.
    Frames(1);

    const RectTransform& swatch = *s.buttons[2]->sceneObject().GetComponent<RectTransform>();
    const Vec2 centre = swatch.WorldRect().center();
    Tap(centre);
    EXPECT_EQ(m.SelectedSkinColorIndex(), 2);
    EXPECT_EQ(s.buttons[2]->outline->effectColor, SkinColorButton::kSelectedOutline);
    EXPECT_EQ(presses, 0);
}

}  // namespace
