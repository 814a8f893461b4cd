/*
 * Checks the results screen shown after a race: what it prints for a place, a time and a score,
 * and when each part of its reveal appears. The first fixture wires a LevelCompleteUi by hand; its
 * cases call the setters and formatters directly, or open the screen and step frames to set times,
 * comparing what is visible, stored and announced. Manager() has to come before Open(), because
 * the points are banked as the screen opens. A second fixture runs the real scene builders to
 * check layout, medal pictures, saving in one batch and the way back to the menu.
 */
#include "game/ui/LevelCompleteUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/scenes/LevelCompleteScreen.h"
#include "content/scenes/SkinColorScreen.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PersistentKeys.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

namespace {

// Three distinct colours: an unlocked count of 3 therefore means nothing is left to unlock, and a
// colour comparison tells which index was used.
const Color kPalette[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};

// Starts without a SkinColorManager, so a case about points must create one with Manager(), while
// cases about text alone can call Init or SetPlayerTime straight away.
class LevelCompleteUiTest : public EngineTest {
protected:
    void SetUp() override {
        // The cases read as in English, whatever the machine running them is set to.
        previousCulture_ = NumberFormat::Current();
        NumberFormat::SetCurrent(NumberFormat());
        // A fresh in-memory store for each case keeps banked points and unlocked colours from
        // leaking into the next one; it must be in place before Manager() writes its keys.
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        SceneObject& root = SceneObject::Create("LevelComplete");
        Transform& r = root.transform();
        screen = &root.AddComponent<LevelCompleteUi>();
        screen->container = &SceneObject::Create("Container", &r);
        Transform& c = screen->container->transform();
        screen->positionTitle = &Label("PositionTitle", c);
        screen->complimentText = &Label("Compliment", c);
        screen->medal = &SceneObject::Create("Medal", &c).AddComponent<Image>();
        screen->noMedalText = &SceneObject::Create("NoMedal", &c);
        ParticleSystem& confetti = SceneObject::Create("Confetti", &r).AddComponent<ParticleSystem>();
        confetti.settings.looping = false;  // ends on its own, so a second burst can be told apart
        // Emission plus particle life is about 0.2 s, so the medal burst at 3.0 s is long over
        // when the unlock at 6.5 s is checked, and isPlaying() there can come from the second
        // burst alone.
        confetti.settings.duration = 0.1f;
        confetti.settings.lifetime = 0.1f;
        confetti.settings.burstCount = 4;
        screen->confetti = &confetti;
        screen->button = &SceneObject::Create("Continue", &r);
        // The order matters: place 1 takes the first sprite, place 2 the second and so on, and
        // places past the end take the last.
        for (const char* name : {"gold", "silver", "bronze", "rookie"}) screen->medalSprites.push_back(Sprite{name});
        for (int i = 0; i < 4; ++i) screen->playerTimeTexts.push_back(&Label("Line", r));
        screen->paintScoreTitleText = &Label("ScoreTitle", r);
        screen->paintScoreText = &Label("Score", r);
        screen->skinColorUnlockTitle = &SceneObject::Create("UnlockTitle", &r);
        screen->skinColorFillContainer = &SceneObject::Create("FillContainer", &r);
        screen->skinColorFill =
            &SceneObject::Create("Fill", &screen->skinColorFillContainer->transform()).AddComponent<Image>();
        screen->skinColorFill->type = ImageType::Filled;
        screen->newSkinColor = &SceneObject::Create("NewColor", &r).AddComponent<Image>();
    }
    void TearDown() override {
        // Instance is static and would otherwise still be set when the next case starts, including
        // those that count on having no manager.
        SkinColorManager::Instance = nullptr;
        KeyValueStore::SetInstance(nullptr);
        NumberFormat::SetCurrent(previousCulture_);
    }

    static Text& Label(const char* name, Transform& parent) {
        return SceneObject::Create(name, &parent).AddComponent<Text>();
    }

    // Stores the three values first and creates the manager afterwards, because it restores its
    // state from them. The defaults describe a new player: one colour unlocked, the first
    // selected. Writing all three each time also wipes what an earlier pass of a looping case left
    // in the store.
    SkinColorManager& Manager(int points, int unlocked = 1, int selected = 0) {
        PersistentKeys::CurrentSkinPoints.Write(points);
        PersistentKeys::ColorSkinsUnlocked.Write(unlocked);
        PersistentKeys::SelectedSkinColorIndex.Write(selected);
        engine.BeginConstruction();
        SkinColorManager& m = SceneObject::Create("SkinColors").AddComponent<SkinColorManager>();
        // The palette is filled in before EndConstruction, so the manager already has its colours
        // when construction completes.
        m.Colors.assign(std::begin(kPalette), std::end(kPalette));
        engine.EndConstruction();
        // Subscribed only after construction, so announced holds just the changes made while a
        // case runs.
        m.OnSkinColorChanged.Subscribe(this, [this](Color c) { announced.push_back(c); });
        return m;
    }

    // Init must precede Show, since the sequence that Show starts works from the place and points
    // given to Init. No frame is stepped here, so checks right after Open() see the screen as it
    // is at time zero.
    void Open(int place, int paintPoints, float multiplier) {
        screen->Init(place, paintPoints, multiplier);
        screen->Show(true);
        openedAt = Time::time();
    }
    // Steps frames until `t` seconds of game time have passed since the screen opened.
    void At(float t) {
        while (Time::time() - openedAt < t) Frames(1);
    }
    // A step due at `t`: each of the sequence's waits may end up to a frame late, since a wait
    // ends in the first frame at or past its time.
    void After(float t) { At(t + kLate); }
    // Added to a step's due time: After(6.5f) steps to the first frame at or past 6.62 s. It has
    // to cover the summed lateness of all the waits before the step, yet stay well below the half
    // second between neighbouring steps.
    static constexpr float kLate = 0.12f;

    // Being a non-template, this overload wins for Ref<SceneObject>; the template below takes
    // components and asks the object they sit on.
    static bool Active(const Ref<SceneObject>& o) { return o->activeSelf(); }
    template <class T>
    static bool Active(const Ref<T>& c) {
        return c->sceneObject().activeSelf();
    }
    bool ButtonShown() const { return Active(screen->button); }
    const std::string& Score() const { return screen->paintScoreText->text(); }
    float Fill() const { return screen->skinColorFill->fillAmount(); }

    LevelCompleteUi* screen = nullptr;
    float openedAt = 0.0f;
    // Colours received from OnSkinColorChanged, in order.
    std::vector<Color> announced;

private:
    NumberFormat previousCulture_;
};

TEST_F(LevelCompleteUiTest, ThePlaceChoosesTitleComplimentAndMedal) {
    const struct {
        int place;
        const char* title;
        const char* compliment;
        const char* sprite;
    } cases[] = {
        {1, "1st PLACE!", "Master Slider", "gold"},   {2, "2nd PLACE!", "Cool Slider", "silver"},
        {3, "3rd PLACE!", "Vanilla Slider", "bronze"}, {4, "4th PLACE!", "Rookie Slider", "rookie"},
        {20, "20th PLACE!", "Rookie Slider", "rookie"},
    };
    // Init alone sets title, compliment and medal, with neither Show nor a manager. Places 4 and
    // 20 differ only in the title: both get the last compliment and the last sprite.
    for (const auto& c : cases) {
        screen->Init(c.place, 100, 1.0f);
        EXPECT_EQ(screen->positionTitle->text(), c.title);
        EXPECT_EQ(screen->complimentText->text(), c.compliment) << c.place;
        EXPECT_EQ(screen->medal->sprite.texture, c.sprite) << c.place;
    }
    // With two sprites left, place 3 would need index 2; it is held to the last valid index, 1,
    // which is silver.
    screen->medalSprites.resize(2);
    screen->Init(3, 100, 1.0f);
    EXPECT_EQ(screen->medal->sprite.texture, "silver") << "fewer sprites: the last one";
}

TEST_F(LevelCompleteUiTest, APlaceBelowOneIsReportedAndShownAsTheFirst) {
    // The capture must exist before Init, or the one error expected below would not be counted.
    LogCapture log;
    screen->Init(0, 100, 1.0f);
    EXPECT_EQ(screen->complimentText->text(), "Master Slider");
    EXPECT_EQ(screen->medal->sprite.texture, "gold");
    EXPECT_EQ(log.errors.size(), 1u);
}

// Zero, negative and NaN times all count as no time and print dashes. The underline tag wraps the
// whole line, ordinal included, and 61.005 shows rounding to two decimals.
TEST_F(LevelCompleteUiTest, ResultLinesShowTheOrdinalInWhiteAndTheTimeInTheRidersColour) {
    const Color red(1, 0, 0, 1);
    const struct {
        int index;
        double time;
        bool underline;
        const char* text;
    } cases[] = {
        {0, 42.17, false, "<color=#fff>1st:</color> 42.17s"},
        {1, 61.005, true, "<u><color=#fff>2nd:</color> 61.01s</u>"},
        {2, 0.0, false, "<color=#fff>3rd:</color> ---"},
        {3, -1.0, false, "<color=#fff>4th:</color> ---"},
        {3, std::nan(""), true, "<u><color=#fff>4th:</color> ---</u>"},
    };
    for (const auto& c : cases) {
        screen->SetPlayerTime(c.index, c.time, red, c.underline);
        // The index is zero-based, so index 1 is the second line and prints "2nd". Each row is
        // checked before the next is written, which lets index 3 appear twice.
        const Text& line = *screen->playerTimeTexts[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.color, red);
    }
    // Index 0 was written once, by the first row, so its text still starts with the coloured
    // ordinal. The line's own colour is red, and the tag overrides it for that run.
    const Text& first = *screen->playerTimeTexts[0];
    EXPECT_EQ(first.Runs().front().color, Color::White()) << "the rich-text tag keeps the ordinal white";
}

// Only indices 0 to 3 have a line here. 4, 19 and -1 must be ignored without touching a
// neighbouring line or reading outside the list.
TEST_F(LevelCompleteUiTest, PlacesBeyondTheLastLineAreNotListed) {
    screen->ResetPlayerTimes();
    screen->SetPlayerTime(4, 50.0, Color::Black(), true);
    screen->SetPlayerTime(19, 50.0, Color::Black(), true);
    screen->SetPlayerTime(-1, 50.0, Color::Black(), true);
    for (const Ref<Text>& line : screen->playerTimeTexts) EXPECT_EQ(line->text().find("50.00s"), std::string::npos);
}

TEST_F(LevelCompleteUiTest, ResetPutsEveryLineBackToItsOrdinalAndDashes) {
    // Gives every line a time and a colour, and the second one an underline, so the reset has all
    // three to undo.
    for (int i = 0; i < 4; ++i) screen->SetPlayerTime(i, 30.0 + i, Color(0, 0, 1, 1), i == 1);
    screen->ResetPlayerTimes();
    const char* expected[] = {"<color=#fff>1st:</color> ---", "<color=#fff>2nd:</color> ---",
                              "<color=#fff>3rd:</color> ---", "<color=#fff>4th:</color> ---"};
    for (int i = 0; i < 4; ++i) {
        const Text& line = *screen->playerTimeTexts[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.text(), expected[i]);
        EXPECT_EQ(line.color, Color::White());
    }
}

// A count of 0 is empty text, not "0", and grouping starts at four digits. A multiplier drops
// trailing decimals, yet 10 keeps its zero. Race times stay in seconds past a minute, so 125.5 is
// not split into minutes.
TEST_F(LevelCompleteUiTest, NumbersArePrintedAsTheScreenShowsThem) {
    const struct {
        int points;
        const char* text;
    } counts[] = {{0, ""}, {5, "5"}, {999, "999"}, {4000, "4,000"}, {1234567, "1,234,567"}};
    for (const auto& c : counts) EXPECT_EQ(LevelCompleteUi::FormatCount(c.points), c.text) << c.points;
    const struct {
        float multiplier;
        const char* text;
    } multipliers[] = {{1.0f, "1"}, {2.0f, "2"}, {1.5f, "1.5"}, {1.1f, "1.1"}, {0.25f, "0.25"}, {10.0f, "10"}};
    for (const auto& m : multipliers) EXPECT_EQ(LevelCompleteUi::FormatMultiplier(m.multiplier), m.text);
    EXPECT_EQ(LevelCompleteUi::FormatRaceTime(9.999), "10.00s");
    EXPECT_EQ(LevelCompleteUi::FormatRaceTime(125.5), "125.50s");
}

// The separators come from the current NumberFormat at the time of each call, so changing it takes
// effect without rebuilding the screen. The French group separator is U+202F, a narrow no-break
// space, which looks like a plain space but does not compare equal to one.
TEST_F(LevelCompleteUiTest, NumbersFollowTheDevicesCulture) {
    const struct {
        const char* locale;
        const char* count;
        const char* multiplier;
        const char* time;
    } cases[] = {
        {"de_DE.UTF-8", "4.000", "1,5", "42,17s"},
        {"fr_FR.UTF-8", "4\u202F000", "1,5", "42,17s"},
        {"en_US.UTF-8", "4,000", "1.5", "42.17s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // TearDown puts the previous format back, so the last locale of the loop does not outlast
        // the case.
        NumberFormat::SetCurrent(NumberFormat::ForLocale(c.locale));
        EXPECT_EQ(LevelCompleteUi::FormatCount(4000), c.count);
        EXPECT_EQ(LevelCompleteUi::FormatCount(0), "");
        EXPECT_EQ(LevelCompleteUi::FormatMultiplier(1.5f), c.multiplier);
        screen->SetPlayerTime(0, 42.17, Color::White(), false);
        EXPECT_EQ(screen->playerTimeTexts[0]->text(), std::string("<color=#fff>1st:</color> ") + c.time);
    }
}

TEST_F(LevelCompleteUiTest, FirstPlaceRevealsInTimeAndBanksTheMultipliedPoints) {
    SkinColorManager& m = Manager(0);
    Open(1, 2000, 2.0f);
    // 2000 points times 2 makes 4000, both in the manager and in the store, before a single frame
    // has run. Leaving the screen early therefore cannot lose them.
    EXPECT_EQ(m.CurrentPoints(), 4000) << "banked before anything is shown";
    EXPECT_EQ(PersistentKeys::CurrentSkinPoints.Read(), 4000);
    EXPECT_FALSE(Active(screen->container));
    EXPECT_FALSE(Active(screen->positionTitle));
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(Active(screen->skinColorFillContainer));
    EXPECT_FALSE(Active(screen->newSkinColor));
    EXPECT_EQ(Score(), "");
    EXPECT_EQ(screen->paintScoreText->color, kPalette[0]);
    EXPECT_EQ(screen->skinColorFill->color, kPalette[0]);
    EXPECT_EQ(screen->medal->color, Color::Black());

    // Steps are checked in pairs: At() stops shortly before the due time to show that nothing came
    // early, After() shortly past it. The 0.05 s margin holds only while a frame is shorter than
    // that, as At() may overshoot by up to one frame. Times count from Open(), not from the
    // previous check.
    At(1.45f);
    EXPECT_FALSE(Active(screen->container));
    After(1.5f);
    EXPECT_TRUE(Active(screen->container));
    EXPECT_FALSE(Active(screen->complimentText));
    After(2.0f);
    EXPECT_TRUE(Active(screen->positionTitle));
    EXPECT_TRUE(Active(screen->complimentText));
    At(2.95f);
    EXPECT_EQ(screen->medal->color, Color::Black());
    After(3.0f);
    EXPECT_EQ(screen->medal->color, Color::White());
    EXPECT_TRUE(screen->confetti->isPlaying());
    EXPECT_FALSE(Active(screen->noMedalText));
    At(3.95f);
    EXPECT_FALSE(Active(screen->paintScoreTitleText));
    After(4.0f);
    EXPECT_TRUE(Active(screen->paintScoreTitleText));
    EXPECT_EQ(screen->paintScoreTitleText->text(), "Paint score x2");
    EXPECT_TRUE(Active(screen->skinColorFillContainer));
    EXPECT_TRUE(Active(screen->skinColorUnlockTitle));
    EXPECT_EQ(Score(), "0");
    EXPECT_EQ(Fill(), 0.0f);

    At(5.5f);
    std::string digits = Score();
    // std::stoi stops at the first non-digit, so "3,000" would read as 3 if the group separators
    // stayed in.
    std::erase(digits, ',');
    const int halfway = std::stoi(digits);
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, about 3000 of 4000; a linear count would
    // be near 2000 and fail. The bounds leave room for frame lateness.
    EXPECT_GT(halfway, 2500) << "out-quad: three quarters of the count after half the time";
    EXPECT_LT(halfway, 3500);
    At(6.45f);
    EXPECT_FALSE(ButtonShown());
    After(6.5f);
    EXPECT_EQ(Score(), "4,000");
    // The bar shows the bank as a share of the 17500 price: 4000 / 17500 is about 0.23.
    EXPECT_NEAR(Fill(), 4000.0f / 17500.0f, 1e-6f);
    EXPECT_TRUE(ButtonShown()) << "no colour reached: the button at 6.5 s";
    EXPECT_EQ(m.SkinsUnlocked(), 1);
    EXPECT_TRUE(announced.empty());
}

struct MedalCase {
    int place;
    bool medal;
};

class LevelCompleteMedalTest : public LevelCompleteUiTest, public ::testing::WithParamInterface<MedalCase> {};

// Third place is the last to reveal its medal; from fourth on there is none and the rest of the
// sequence comes half a second sooner.
TEST_P(LevelCompleteMedalTest, ThirdPlaceRevealsTheMedalFourthShowsNoneAndComesHalfASecondSooner) {
    const MedalCase c = GetParam();
    // For fourth place the score title is due at 3.5 s and the button at 6.0 s. The check at 3.0 s
    // ends near 3.12 s, still ahead of the next one at 3.45 s, so the shorter timeline keeps the
    // same order of checks.
    const float sooner = c.medal ? 0.0f : 0.5f;
    Manager(0);
    Open(c.place, 100, 1.0f);
    After(3.0f);
    EXPECT_EQ(Active(screen->noMedalText), !c.medal);
    EXPECT_EQ(screen->medal->color, c.medal ? Color::White() : Color::Black()) << "revealed, or the silhouette stays";
    EXPECT_EQ(screen->confetti->isPlaying(), c.medal);
    At(3.95f - sooner);
    EXPECT_FALSE(Active(screen->paintScoreTitleText));
    After(4.0f - sooner);
    EXPECT_TRUE(Active(screen->paintScoreTitleText));
    At(6.45f - sooner);
    EXPECT_FALSE(ButtonShown());
    After(6.5f - sooner);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Score(), "100");
}

// The generator names the cases Place3 and Place4; googletest accepts only unique names of
// letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Places, LevelCompleteMedalTest, ::testing::Values(MedalCase{3, true}, MedalCase{4, false}),
                         [](const auto& info) { return "Place" + std::to_string(info.param.place); });

// Two independent shifts: no medal takes off half a second, an unlock adds one. With 17000 banked,
// 600 more passes 17500, so place 1 moves from 6.5 to 7.5 s and place 4 from 6.0 to 7.0 s.
TEST_F(LevelCompleteUiTest, TheContinueButtonWaitsForTheUnlock) {
    const struct {
        int place;
        int bankBefore;
        float buttonAt;
    } cases[] = {{1, 0, 6.5f}, {1, 17000, 7.5f}, {4, 0, 6.0f}, {4, 17000, 7.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "place " << c.place << ", bank " << c.bankBefore);
        SkinColorManager& m = Manager(c.bankBefore);
        Open(c.place, 600, 1.0f);
        At(c.buttonAt - 0.05f);
        EXPECT_FALSE(ButtonShown());
        After(c.buttonAt);
        EXPECT_TRUE(ButtonShown());
        // Stops this pass's sequence before its manager is destroyed; the next pass reopens the
        // same screen with a manager restored from new values.
        screen->Show(false);
        engine.DestroyNow(m.sceneObject());
        SkinColorManager::Instance = nullptr;
    }
}

TEST_F(LevelCompleteUiTest, PointsAreMultipliedInSinglePrecisionAndTruncated) {
    SkinColorManager& m = Manager(0);
    Open(2, 1001, 1.5f);
    // 1001 times 1.5 is 1501.5, and the half point is dropped rather than rounded up to 1502.
    EXPECT_EQ(m.CurrentPoints(), 1501);
    After(6.5f);
    EXPECT_EQ(screen->paintScoreTitleText->text(), "Paint score x1.5");
    EXPECT_EQ(Score(), "1,501");
}

TEST_F(LevelCompleteUiTest, ReachingThePriceUnlocksAndSelectsTheNextColour) {
    SkinColorManager& m = Manager(17000);
    Open(1, 600, 1.0f);
    EXPECT_EQ(m.CurrentPoints(), 17600);
    After(4.0f);
    // The bar starts from the bank before this race, 17000 / 17500 or about 0.97, not from empty.
    EXPECT_NEAR(Fill(), 17000.0f / 17500.0f, 1e-6f);
    At(6.45f);
    EXPECT_EQ(Fill(), 1.0f) << "17600 of 17500 shows full";
    EXPECT_EQ(m.SkinsUnlocked(), 1) << "not before the unlock step";
    After(6.5f);
    EXPECT_EQ(m.SkinsUnlocked(), 2);
    // The unlock spends the price and keeps the rest: 17600 - 17500 = 100. The new colour's index
    // equals the old unlocked count, here 1, and it is selected and announced once.
    EXPECT_EQ(m.CurrentPoints(), 100);
    EXPECT_EQ(PersistentKeys::CurrentSkinPoints.Read(), 100);
    EXPECT_EQ(PersistentKeys::ColorSkinsUnlocked.Read(), 2);
    EXPECT_EQ(m.SelectedSkinColorIndex(), 1);
    EXPECT_EQ(announced, std::vector<Color>{kPalette[1]});
    EXPECT_TRUE(Active(screen->newSkinColor));
    EXPECT_EQ(screen->newSkinColor->color, kPalette[1]);
    EXPECT_TRUE(screen->confetti->isPlaying());
    // The score drops back to "0" as the unlock takes over the screen, and is still "0" when the
    // button appears a second later.
    EXPECT_EQ(Score(), "0");
    EXPECT_FALSE(Active(screen->paintScoreTitleText));
    EXPECT_FALSE(Active(screen->skinColorUnlockTitle));
    EXPECT_TRUE(Active(screen->skinColorFillContainer)) << "the full bar stays";
    EXPECT_FALSE(ButtonShown());
    After(7.5f);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Score(), "0");
}

TEST_F(LevelCompleteUiTest, UnlockingAtExactlyThePriceLeavesNothing) {
    SkinColorManager& m = Manager(17000);
    Open(3, 500, 1.0f);
    // 17000 + 500 is exactly 17500, so the comparison with the price must include equality. Place
    // 3 still has a medal, which puts the unlock at 6.5 s, before this check.
    At(7.0f);
    EXPECT_EQ(m.SkinsUnlocked(), 2);
    EXPECT_EQ(m.CurrentPoints(), 0);
}

// One results screen unlocks at most one colour. 17000 + 20000 - 17500 leaves 19500, still over
// the price, and that remainder waits for the next opening even if it brings no points.
TEST_F(LevelCompleteUiTest, TwoPricesAtOnceUnlockOneColourAndTheNextScreenUnlocksAgain) {
    SkinColorManager& m = Manager(17000);
    Open(1, 20000, 1.0f);
    At(7.6f);
    EXPECT_EQ(m.SkinsUnlocked(), 2);
    EXPECT_EQ(m.CurrentPoints(), 19500);
    screen->Show(false);

    Open(4, 0, 1.0f);
    After(3.5f);
    EXPECT_EQ(Fill(), 1.0f) << "the next screen starts with a full bar";
    At(7.1f);
    EXPECT_EQ(m.SkinsUnlocked(), 3);
    // 19500 + 0 - 17500 = 2000. Fourth place unlocks at 6.0 s, so 7.1 s is well past it.
    EXPECT_EQ(m.CurrentPoints(), 2000);
    EXPECT_EQ(m.SelectedSkinColorIndex(), 2);
}

TEST_F(LevelCompleteUiTest, WithEveryColourUnlockedThePointsStillBankButNothingUnlocks) {
    // All three colours are unlocked and the third is selected. The bank reaches 22000, over the
    // price, but there is no colour to buy, so the points stay and the button does not wait the
    // extra second.
    SkinColorManager& m = Manager(17000, 3, 2);
    Open(1, 5000, 1.0f);
    After(4.0f);
    EXPECT_FALSE(Active(screen->skinColorFillContainer));
    EXPECT_FALSE(Active(screen->skinColorUnlockTitle));
    EXPECT_TRUE(Active(screen->paintScoreTitleText));
    After(6.5f);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(m.SkinsUnlocked(), 3);
    EXPECT_EQ(m.CurrentPoints(), 22000);
    EXPECT_FALSE(Active(screen->newSkinColor));
    EXPECT_EQ(screen->paintScoreText->color, kPalette[2]) << "the selected colour";
}

TEST_F(LevelCompleteUiTest, ACountOfZeroStaysBlankUntilTheEnd) {
    Manager(0);
    Open(1, 0, 2.0f);
    After(4.0f);
    // The "0" here is the starting text set with the title; once the count runs, each value goes
    // through FormatCount, which gives empty text for 0.
    EXPECT_EQ(Score(), "0");
    At(5.0f);
    EXPECT_EQ(Score(), "") << "\"#,##\" prints nothing for 0";
    After(6.5f);
    EXPECT_EQ(Score(), "");
}

TEST_F(LevelCompleteUiTest, HidingTheScreenStopsTheSequenceButKeepsThePoints) {
    SkinColorManager& m = Manager(17000);
    Open(1, 600, 1.0f);
    At(2.0f);
    screen->Show(false);
    // 9 s lies beyond the last step of the longest timeline, 7.5 s, so a sequence still running
    // would have unlocked the colour and shown the button by now.
    At(9.0f);
    EXPECT_EQ(m.CurrentPoints(), 17600);
    EXPECT_EQ(m.SkinsUnlocked(), 1) << "the colour waits for the next results screen";
    EXPECT_FALSE(ButtonShown());
}

TEST_F(LevelCompleteUiTest, WithoutASkinColourManagerTheButtonStillComes) {
    LogCapture log;
    // No Manager() call, so there is nothing to bank into: the screen logs one error and shows the
    // button at once, without a frame stepped, so the player is not stuck.
    Open(1, 600, 1.0f);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(log.errors.size(), 1u);
}

// Uses the builders of the real scene in place of hand-made objects, so these cases fail when the
// scene's wiring or layout changes.
class LevelCompleteScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        BuildUi();
        engine.BeginConstruction();
        manager = &SceneObject::Create("GameManager").AddComponent<GameManager>();
        manager->gameUi = gameUi;
        BuildSkinColorManager(manager->transform());
        engine.EndConstruction();
        screen = gameUi->levelCompleteUi.Get();
        // Comes last because the builder needs the UI, the game manager and the screen that the
        // steps above create.
        BuildLevelCompleteScreen(*screen, *gameUi, *manager);
    }
    void TearDown() override {
        GameManager::Instance = nullptr;
        SkinColorManager::Instance = nullptr;
        UiTest::TearDown();
    }
    static Rect Bounds(const SceneObject& o) { return o.GetComponent<RectTransform>()->WorldRect(); }

    GameManager* manager = nullptr;
    LevelCompleteUi* screen = nullptr;
};

TEST_F(LevelCompleteScreenTest, EveryPartIsLaidOutAndTheMedalsAreDrawn) {
    // Asserted rather than expected, because the lines below dereference these references.
    ASSERT_TRUE(screen->container && screen->positionTitle && screen->complimentText && screen->medal &&
                screen->noMedalText && screen->confetti && screen->button && screen->paintScoreTitleText &&
                screen->paintScoreText && screen->skinColorUnlockTitle && screen->skinColorFill &&
                screen->skinColorFillContainer && screen->newSkinColor);
    EXPECT_GE(screen->playerTimeTexts.size(), 4u);
    for (const Ref<Text>& line : screen->playerTimeTexts) EXPECT_TRUE(line);
    ASSERT_EQ(screen->medalSprites.size(), 4u);
    for (const Sprite& sprite : screen->medalSprites) {
        const Texture2D* picture = SpriteAtlas::Find(sprite.texture);
        ASSERT_NE(picture, nullptr) << sprite.texture;
        // Samples the middle column two fifths along the height, which must fall on the medal's
        // face; the corner pixel must be fully clear, or a square would show around it.
        EXPECT_GT(picture->GetPixel(picture->width() / 2, picture->height() * 2 / 5).a, 0.9f) << "a solid face";
        EXPECT_EQ(picture->GetPixel(0, 0).a, 0.0f) << "transparent around it";
    }
    EXPECT_EQ(screen->skinColorFill->type, ImageType::Filled);
}

TEST_F(LevelCompleteScreenTest, TheCardAndTheButtonFitShortAndTallScreens) {
    for (const Vec2 screenSize : {Vec2(1080, 1440), Vec2(1080, 1920), Vec2(1080, 2340)}) {
        engine.input().SetScreenSize(screenSize);
        // One frame lets the layout take up the new screen size before the rectangles are read.
        Frames(1);
        // Looked up by name and dereferenced directly, so renaming that child in the builder
        // breaks this case.
        const Rect card = Bounds(screen->transform().Find("Card")->sceneObject());
        const Rect button = Bounds(*screen->button);
        // Card and button may touch but not overlap, and together they must stay between 0 and the
        // canvas height.
        EXPECT_GE(card.y, button.y + button.height) << screenSize.y;
        EXPECT_LE(card.y + card.height, canvas->Size().y) << screenSize.y;
        EXPECT_GE(button.y, 0.0f) << screenSize.y;
    }
}

// Notes, for each write, the batch it was made in (0: none).
class BatchRecordingStore final : public KeyValueStore {
public:
    // Holds the batch of the latest write to each key; an earlier batch number is overwritten.
    std::map<std::string, int, std::less<>> batchOf;

protected:
    const Value* Find(std::string_view key) const override {
        // The std::less<> comparator lets a string_view be looked up without building a string.
        // The returned pointer stays good while other keys are added, as std::map does not move
        // its nodes.
        const auto found = values_.find(key);
        return found == values_.end() ? nullptr : &found->second;
    }
    void Store(std::string_view key, Value value) override {
        values_.insert_or_assign(std::string(key), std::move(value));
        batchOf.insert_or_assign(std::string(key), open_ ? batches_ : 0);
    }
    void BeginBatch() override {
        open_ = true;
        // Counted up before any write of the batch, so the first batch is 1 and 0 stays free to
        // mean no batch. The count is not reset, so two batches cannot share a number.
        ++batches_;
    }
    void EndBatch() override { open_ = false; }

private:
    std::map<std::string, Value, std::less<>> values_;
    bool open_ = false;
    int batches_ = 0;
};

TEST_F(LevelCompleteScreenTest, TheLevelAdvanceAndTheRacesPointsAreSavedTogether) {
    auto owned = std::make_unique<BatchRecordingStore>();
    // The reference is taken before ownership moves to KeyValueStore; the object itself stays
    // where it is.
    BatchRecordingStore& store = *owned;
    KeyValueStore::SetInstance(std::move(owned));
    manager->OnLevelCompleted(2, 300, 1.5f);
    // Checked before the indexing below, because operator[] adds a missing key with 0, and two
    // unsaved keys would then look as if they shared a batch.
    ASSERT_TRUE(store.batchOf.count(PersistentKeys::CurrentLevel.name)) << "the level was not saved";
    ASSERT_TRUE(store.batchOf.count(PersistentKeys::CurrentSkinPoints.name)) << "the points were not banked";
    EXPECT_NE(store.batchOf[PersistentKeys::CurrentLevel.name], 0);
    EXPECT_EQ(store.batchOf[PersistentKeys::CurrentSkinPoints.name], store.batchOf[PersistentKeys::CurrentLevel.name]);
    EXPECT_EQ(PersistentKeys::CurrentSkinPoints.Read(), 450);
}

TEST_F(LevelCompleteScreenTest, ContinueGoesBackToTheMainMenu) {
    manager->OnLevelCompleted(2, 300, 1.0f);
    ASSERT_TRUE(screen->IsShowing());
    // With 300 points there is no unlock, so the button is due at 6.5 s and 6.8 s leaves room for
    // late frames.
    Seconds(6.8f);
    ASSERT_TRUE(screen->button->activeSelf());
    Tap(Bounds(*screen->button).center());
    EXPECT_EQ(Showing(), "m-----");
    EXPECT_EQ(gameUi->mainMenuUi->levelText->text(), "LEVEL 1");
}

}  // namespace
