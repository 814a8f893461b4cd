/*
 * Builds a small UI scene for tests and drives it with simulated taps. A test calls BuildUi once,
 * which creates the canvas, fills the slots of one GameUi and links the screens back to it; after
 * that Tap feeds pointer input through the engine and Showing turns the state of the screens into
 * a short string to compare. Screens fixes the order that Showing relies on. The key-value store
 * is a process-wide instance, so it is put in place before each test and removed after it.
 */
#pragma once
// A tiny main scene: a canvas with a full-screen input surface bound to the UI root, the six
// screens (each on its own object with an opacity group), floating labels and the banner words,
// over a memory store. Screens start shown so tests see what the flow hides.
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"
#include "support/EngineFixture.h"

class UiTest : public EngineTest {
protected:
    // A derived fixture that overrides this must call it too, or its tests run without the memory
    // store and the reference screen size.
    void SetUp() override {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        engine.input().SetScreenSize(Canvas::kReferenceSize);
    }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    // The slot is a field of gameUi, so gameUi has to exist before the first call. The back link
    // to gameUi is not set here; BuildUi does that for all screens at the end.
    template <class Screen>
    Screen& AddScreen(const char* name, Ref<Screen>& slot) {
        RectTransform& rect = RectTransform::Create(name, &canvas->transform());
        rect.StretchToParent();
        auto& screen = rect.sceneObject().template AddComponent<Screen>();
        screen.canvasGroup = &rect.sceneObject().template AddComponent<CanvasGroup>();
        slot = &screen;
        return screen;
    }

    Text& AddLabel(const char* name, Transform& parent) {
        RectTransform& rect = RectTransform::Create(name, &parent);
        rect.SetSizeDelta(Vec2(400, 120));
        return rect.sceneObject().AddComponent<Text>();
    }

    // Builds everything; `floatingLabels` inactive labels for floating texts.
    GameUi& BuildUi(int floatingLabels = 3) {
        engine.BeginConstruction();
        canvas = &Canvas::Create("Canvas");
        SceneObject& root = canvas->sceneObject();
        gameUi = &root.AddComponent<GameUi>();
        gameUi->canvasRect = &canvas->rectTransform();

        RectTransform& surface = RectTransform::Create("InputSurface", &canvas->transform());
        surface.StretchToParent();
        // Alpha 0 keeps the full-screen surface invisible.
        surface.sceneObject().AddComponent<Image>().color = Color(0, 0, 0, 0);
        inputSurface = &surface.sceneObject().AddComponent<PointerTarget>();
        inputSurface->onPointerDown.Subscribe(gameUi, &GameUi::_OnInputDown);
        inputSurface->onPointerUp.Subscribe(gameUi, &GameUi::_OnInputUp);

        MainMenuUi& menu = AddScreen("MainMenu", gameUi->mainMenuUi);
        menu.levelText = &AddLabel("LevelText", menu.transform());
        RectTransform& button = RectTransform::Create("ColorsButton", &menu.transform());
        button.SetLayout({0.5f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.5f}, {0, 0}, {300, 150});
        button.sceneObject().AddComponent<Image>();
        colorsButton = &button.sceneObject().AddComponent<Button>();
        colorsButton->onClick.Subscribe(&menu, &MainMenuUi::OnColorsButtonClicked);
        AddScreen("Hud", gameUi->hudUi);
        AddScreen("LevelComplete", gameUi->levelCompleteUi);
        GameOverUi& over = AddScreen("GameOver", gameUi->gameOverUi);
        over.levelText = &AddLabel("LevelText", over.transform());
        AddScreen("Tutorial", gameUi->tutorialUi);
        AddScreen("SkinColor", gameUi->skinColorUi);
        // Has to follow the last AddScreen call, because Screens reads all six slots and each
        // pointer is dereferenced here.
        for (BaseSccreenUi* s : Screens()) s->gameUi = gameUi;

        for (int i = 0; i < floatingLabels; ++i) {
            Text& label = AddLabel("FloatingText", canvas->transform());
            label.sceneObject().SetActive(false);
            gameUi->floatingText.push_back(&label);
        }
        gameUi->doubleText1 = AddLabel("DoubleText1", canvas->transform()).rectTransform();
        gameUi->doubleText2 = AddLabel("DoubleText2", canvas->transform()).rectTransform();
        engine.EndConstruction();
        return *gameUi;
    }

    // The order must match the letters in Showing; a new screen needs an entry in both.
    std::vector<BaseSccreenUi*> Screens() const {
        return {gameUi->mainMenuUi.Get(),  gameUi->hudUi.Get(),      gameUi->levelCompleteUi.Get(),
                gameUi->gameOverUi.Get(), gameUi->tutorialUi.Get(), gameUi->skinColorUi.Get()};
    }

    // "mhlgts": which screens are showing (main menu, HUD, level complete, game over, tutorial,
    // skin colour), '-' for hidden; checks the active flag and opacity agree with it.
    std::string Showing() const {
        const char* letters = "mhlgts";
        std::string out;
        int i = 0;
        for (BaseSccreenUi* s : Screens()) {
            // Alpha must be exactly 1, so a screen halfway through a fade, at 0.5, reads as '-'.
            // With only the main menu and the tutorial fully shown the result is "m---t-".
            const bool shown = s->sceneObject().activeSelf() && s->canvasGroup->alpha() == 1.0f;
            out += shown ? letters[i] : '-';
            ++i;
        }
        return out;
    }

    // A press and release at a canvas point, one frame each.
    void Tap(Vec2 canvasPoint) {
        // Input takes screen positions, hence the scaling: at a factor of 2 the canvas point (100,
        // 50) is pressed at (200, 100). The release uses the same point, and the frame between
        // them lets the engine step with the pointer down.
        engine.input().PushPointerDown(canvasPoint * canvas->ScaleFactor());
        Frames(1);
        engine.input().PushPointerUp(canvasPoint * canvas->ScaleFactor());
        Frames(1);
    }

    // These four stay null until BuildUi has run, so Tap, Screens and Showing can't be used before
    // it. The fixture never deletes what they point to.
    Canvas* canvas = nullptr;
    GameUi* gameUi = nullptr;
    PointerTarget* inputSurface = nullptr;
    Button* colorsButton = nullptr;
};
