// The shipped screens at the window's size and at phone sizes in portrait, laid out as a player
// sees them: every text inside its own box (a caption inside its button), no text over another
// or over a picture it does not sit on, nothing past the screen's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/palette/SkinPalette.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"
#include "support/EngineFixture.h"

namespace {

struct Drawn {
    const SceneObject* object;
    Rect rect;  // canvas units
    bool text;
};

// A rectangle in the label's local units taken to canvas space (screen canvases are not turned).
Rect ToCanvas(const Transform& t, Rect local) {
    const Mat4 m = t.LocalToWorldMatrix();
    const Vec2 lo(m * Vec4(local.min(), 0.0f, 1.0f)), hi(m * Vec4(local.max(), 0.0f, 1.0f));
    return Rect::MinMax(glm::min(lo, hi), glm::max(lo, hi));
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 1.0f && b.x < a.x + a.width - 1.0f && a.y < b.y + b.height - 1.0f &&
           b.y < a.y + a.height - 1.0f;
}

bool Inside(const Rect& a, const Rect& b) {
    return a.x >= b.x - 1.0f && a.y >= b.y - 1.0f && a.x + a.width <= b.x + b.width + 1.0f && a.y + a.height <= b.y + b.height + 1.0f;
}

bool IsAncestor(const SceneObject& maybe, const SceneObject& of) {
    for (const Transform* t = of.transform().parent(); t; t = t->parent())
        if (&t->sceneObject() == &maybe) return true;
    return false;
}

// A caption over its own button's faces is the button.
bool SameButton(const SceneObject& text, const SceneObject& image) {
    for (const Transform* t = text.transform().parent(); t; t = t->parent())
        if (t->sceneObject().GetComponent<Button>()) return IsAncestor(t->sceneObject(), image) || &t->sceneObject() == &image;
    return false;
}

struct Size {
    int width, height;
};

class ScreenLayoutTest : public EngineTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        // Past the tutorial, whose lessons stop the clock the results count on.
        KeyValueStore::Instance().SetInt("CurrentLevel", 3);
        engine.input().SetScreenSize(Vec2(GetParam().width, GetParam().height));
        Content::Register(engine);
        engine.scenes().LoadScene("Main");
        Frames(2);
        ui = GameManager::Instance ? GameManager::Instance->gameUi.Get() : nullptr;
        ASSERT_NE(ui, nullptr);
        font = Font::Default();
        ASSERT_NE(font, nullptr);
        for (BaseSccreenUi* s : Screens()) s->Show(false);
    }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    std::vector<BaseSccreenUi*> Screens() const {
        return {ui->mainMenuUi.Get(), ui->hudUi.Get(), ui->levelCompleteUi.Get(), ui->gameOverUi.Get(),
                ui->skinColorUi.Get(), ui->tutorialUi.Get()};
    }

    // What the screen draws: its texts by their glyphs, its pictures by their boxes; full-screen
    // shades and clear surfaces are the background.
    std::vector<Drawn> Collect(const SceneObject& root) const {
        std::vector<Drawn> out;
        const Vec2 canvas = Canvas::Of(root)->Size();
        for (const Text* text : root.GetComponentsInChildren<Text>()) {
            if (text->text().empty()) continue;
            TextLayoutResult glyphs;
            TextLayout::Layout(*text, text->rectTransform()->rect(), *font, 1.0f, glyphs);
            out.push_back({&text->sceneObject(), ToCanvas(text->transform(), glyphs.bounds), true});
        }
        for (const Image* image : root.GetComponentsInChildren<Image>()) {
            const Rect r = image->rectTransform()->WorldRect();
            if (image->color.a <= 0.0f || (r.width >= canvas.x - 1.0f && r.height >= canvas.y - 1.0f)) continue;
            out.push_back({&image->sceneObject(), r, false});
        }
        return out;
    }

    void ExpectReadable(const SceneObject& root, const std::string& where) {
        const std::string at = where + " at " + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        const Vec2 canvas = Canvas::Of(root)->Size();
        const std::vector<Drawn> drawn = Collect(root);
        for (const Drawn& d : drawn) {
            const std::string name = d.object->name();
            EXPECT_TRUE(d.rect.x >= -1.0f && d.rect.y >= -1.0f && d.rect.x + d.rect.width <= canvas.x + 1.0f &&
                        d.rect.y + d.rect.height <= canvas.y + 1.0f)
                << at << ": " << name << " past the screen's edge";
            if (!d.text) continue;
            const Rect own = d.object->GetComponent<RectTransform>()->WorldRect();
            EXPECT_TRUE(d.rect.x >= own.x - 2.0f && d.rect.x + d.rect.width <= own.x + own.width + 2.0f &&
                        d.rect.y >= own.y - 2.0f && d.rect.y + d.rect.height <= own.y + own.height + 2.0f)
                << at << ": '" << d.object->GetComponent<Text>()->text() << "' does not fit its box";
            // A text wholly on the nearest picture under it (a badge, a card) hides what lies
            // beneath that picture; what is drawn on the same picture still counts.
            const SceneObject* backing = nullptr;
            for (const Transform* t = d.object->transform().parent(); t && !backing; t = t->parent())
                for (const Drawn& other : drawn)
                    if (!other.text && other.object == &t->sceneObject()) {
                        if (Inside(d.rect, other.rect)) backing = other.object;
                        break;
                    }
            for (const Drawn& other : drawn) {
                if (&other == &d || !Overlap(d.rect, other.rect)) continue;
                if (!other.text && backing && other.object != backing && !IsAncestor(*backing, *other.object)) continue;
                if (other.text && other.object < d.object) continue;  // each pair of texts once
                if (!other.text && (IsAncestor(*other.object, *d.object) || SameButton(*d.object, *other.object))) continue;
                ADD_FAILURE() << at << ": '" << d.object->GetComponent<Text>()->text() << "' over " << other.object->name();
            }
        }
    }

    // The results sequence played to its end, as the game manager starts it.
    void PlayResults(int place, int paint, float multiplier) {
        LevelCompleteUi& results = *ui->levelCompleteUi;
        results.Init(place, paint, multiplier);
        results.Show(true);
        for (int i = 0; i < 60 * 9 && !results.button->activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(results.button->activeSelf());
    }

    GameUi* ui = nullptr;
    Font* font = nullptr;
};

TEST_P(ScreenLayoutTest, TheMenuTheHudAndTheGameOverScreenRead) {
    ui->mainMenuUi->Show(true);
    ui->mainMenuUi->Init(1234);
    ExpectReadable(ui->mainMenuUi->sceneObject(), "main menu");
    ui->mainMenuUi->Show(false);
    ui->hudUi->Show(true);
    ui->hudUi->Init(1234);
    ui->hudUi->SetPaintScore(123456);
    ui->hudUi->SetProgressT(0.5f);
    Frames(1);
    ExpectReadable(ui->hudUi->sceneObject(), "HUD");
    ui->hudUi->Show(false);
    ui->gameOverUi->Show(true);
    ui->gameOverUi->Init(1234);
    ExpectReadable(ui->gameOverUi->sceneObject(), "game over");
}

TEST_P(ScreenLayoutTest, TheColourScreenReadsWithOneOrEveryColour) {
    ui->skinColorUi->Show(true);
    ExpectReadable(ui->skinColorUi->sceneObject(), "colours, one unlocked");
    KeyValueStore::Instance().SetInt("ColorSkinsUnlocked", static_cast<int>(SkinPalette::kColors.size()));
    SkinColorManager::Instance = nullptr;  // a fresh manager reads the store
    engine.scenes().LoadScene("Main");
    Frames(2);
    ui = GameManager::Instance->gameUi.Get();
    ui->skinColorUi->Show(true);
    ExpectReadable(ui->skinColorUi->sceneObject(), "colours, all unlocked");
}

TEST_P(ScreenLayoutTest, TheResultsReadWithAMedalWithoutOneAndWithAnUnlock) {
    PlayResults(1, 2000, 2.0f);
    ExpectReadable(ui->levelCompleteUi->sceneObject(), "results, 1st");
    ui->levelCompleteUi->Show(false);
    PlayResults(17, 150000, 5.0f);
    ExpectReadable(ui->levelCompleteUi->sceneObject(), "results, 17th");
    ui->levelCompleteUi->Show(false);
    PlayResults(4, 17000, 1.5f);
    ASSERT_TRUE(ui->levelCompleteUi->newSkinColor->sceneObject().activeSelf()) << "a colour was unlocked";
    ExpectReadable(ui->levelCompleteUi->sceneObject(), "results, unlock");
}

// The window, and phones in portrait from small to tall.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(Size{540, 960}, Size{390, 844}, Size{360, 800}, Size{375, 667},
                                           Size{430, 932}, Size{1080, 2400}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
