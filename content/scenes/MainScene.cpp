/*
 * Assembles the scene in code: a canvas led by GameUi, with an input surface at the bottom and the
 * screens stacked above it, and a manager object that carries the audio and the skin managers.
 * Build does this inside one construction scope, so components are joined to each other before
 * they wake. A press goes to the topmost element that takes presses and otherwise reaches the
 * input surface and GameUi. Creation order therefore decides both what is drawn on top and what
 * gets a press.
 */
#include "content/scenes/MainScene.h"

#include "content/art/Logo.h"
#include "content/audio/GameSounds.h"
#include "content/scenes/CustomizationCatalogue.h"
#include "content/scenes/HudScreen.h"
#include "content/scenes/LevelCompleteScreen.h"
#include "content/scenes/PaintLabScene.h"
#include "content/scenes/SkinColorScreen.h"
#include "content/scenes/TutorialScreen.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/track/DebugObject.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"

namespace MainScene {
namespace {

using namespace UiBuilder;

constexpr int kFloatingLabels = 8;

// Works for a type with canvasGroup and gameUi members. Both are set before the screen is
// returned, so the content builder that runs next can already read gameUi, as BuildPaintLabButton
// does.
template <class Screen>
Screen& AddScreen(const char* name, Transform& canvas, GameUi& ui) {
    RectTransform& rect = Stretched(name, canvas);
    Screen& screen = rect.sceneObject().AddComponent<Screen>();
    screen.canvasGroup = &rect.sceneObject().AddComponent<CanvasGroup>();
    screen.gameUi = &ui;
    return screen;
}

// No full-screen picture here: a press anywhere but on the buttons must reach the input surface,
// which starts the race.
void BuildMainMenu(MainMenuUi& menu) {
    Transform& t = menu.transform();
    Logo::Register();
    // The height follows from the width, so the logo keeps its proportions: an aspect of 3 would
    // give 780 by 260.
    Image& name = Panel("GameName", t, Vec2(0.5f, 0.925f), Vec2(780.0f, 780.0f / Logo::kNameAspect), Color::White());
    name.sprite = Sprite{Logo::kNameSprite};
    name.raycastTarget = false;
    menu.levelText = &Label("LevelText", t, Vec2(0.5f, 0.845f), Vec2(900, 130), "LEVEL 0", 96.0f, kInk);
    Label("Hint", t, Vec2(0.5f, 0.30f), Vec2(1000, 100), "HOLD TO RIDE, RELEASE TO JUMP", 46.0f, kInk);
    MainMenuUi* m = &menu;
    FaceButton("ColorsButton", t, Vec2(0.83f, 0.08f), Vec2(320, 140), "COLORS", [m] { m->OnColorsButtonClicked(); });
}

// Development builds only: the paint lab, one press from the menu. The UI root survives the
// load and waits hidden until the lab's BACK button brings the game back.
void BuildPaintLabButton(MainMenuUi& menu) {
    // The lambda keeps its own copy of the Ref and tests it at the press, long after this function
    // has returned. AddScreen must have set gameUi by now, or the copy would be empty and the UI
    // would not be hidden.
    Ref<GameUi> ui = menu.gameUi;
    Button& lab = FaceButton("PaintLabButton", menu.transform(), Vec2(0.17f, 0.08f), Vec2(320, 140), "LAB", [ui] {
        if (ui) ui->sceneObject().SetActive(false);
        Engine::Current().scenes().LoadScene(PaintLabScene::kName);
    });
    lab.sceneObject().AddComponent<DebugObject>();
}

// The shade is created first, so the label and the button lie above it. It covers the whole screen
// and takes presses, so one beside RESTART does not reach the input surface.
void BuildGameOver(GameOverUi& screen, GameManager& manager) {
    Transform& t = screen.transform();
    Image& shade = Stretched("Shade", t).sceneObject().AddComponent<Image>();
    shade.color = Color(0.12f, 0.02f, 0.04f, 0.6f);
    screen.levelText = &Label("LevelText", t, Vec2(0.5f, 0.62f), Vec2(1000, 180), "LEVEL 0 FAILED", 84.0f);
    GameManager* m = &manager;
    FaceButton("RestartButton", t, Vec2(0.5f, 0.30f), Vec2(560, 170), "RESTART", [m] { m->OnRestartPressed(); });
}

// The labels are made up front, empty, inactive and all at the canvas centre.
void BuildFloatingTexts(GameUi& ui, Transform& canvas) {
    for (int i = 0; i < kFloatingLabels; ++i) {
        Text& label = Label("FloatingText", canvas, Vec2(0.5f), Vec2(500, 120), "", 72.0f);
        label.sceneObject().SetActive(false);
        ui.floatingText.push_back(&label);
    }
}

void BuildBanner(GameUi& ui, Transform& canvas) {
    ui.doubleText1 = Label("DoubleText1", canvas, Vec2(0.5f, 0.64f), Vec2(1000, 200), "", 170.0f).rectTransform();
    ui.doubleText2 = Label("DoubleText2", canvas, Vec2(0.5f, 0.54f), Vec2(1000, 200), "", 170.0f).rectTransform();
    // Comes last, when both banner fields are filled.
    ui.ShowDoubleText(false);
}

void BuildAudio(Transform& parent) {
    SceneObject& root = SceneObject::Create("AudioManager", &parent);
    AudioManager& audio = root.AddComponent<AudioManager>();
    audio.musicSource = &SceneObject::Create("Music", &root.transform()).AddComponent<AudioSource>();
    audio.musicSource->loop = true;
    audio.sfxSource = &SceneObject::Create("Effects", &root.transform()).AddComponent<AudioSource>();
    audio.sfxSourcePitch = &SceneObject::Create("EffectsPitched", &root.transform()).AddComponent<AudioSource>();
    // Set after AddComponent, which is early enough only because Build's construction scope is
    // still open and the source has not woken yet.
    audio.musicSource->playOnAwake = true;
    audio.slideSource = &SceneObject::Create("Slide", &root.transform()).AddComponent<AudioSource>();
    GameSounds::FillClips(audio);
}

}  // namespace

void Build() {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();

    Canvas& canvas = Canvas::Create("GameUi");
    Transform& c = canvas.transform();
    GameUi& ui = canvas.sceneObject().AddComponent<GameUi>();
    ui.canvasRect = &canvas.rectTransform();

    // Bottom of the canvas: everything drawn later lies above it and takes presses first.
    RectTransform& surface = Stretched("InputSurface", c);
    surface.sceneObject().AddComponent<Image>().color = Color::Clear();
    PointerTarget& input = surface.sceneObject().AddComponent<PointerTarget>();
    input.sharesPressWithScene = true;  // a press here is also a press on what the camera sees there
    // GameUi needs both ends of a press, since holding rides and releasing jumps.
    input.onPointerDown.Subscribe(&ui, &GameUi::_OnInputDown);
    input.onPointerUp.Subscribe(&ui, &GameUi::_OnInputUp);

    // Created before the screens because the level complete and game over builders take the
    // manager by reference.
    SceneObject& managerObject = SceneObject::Create("GameManager");
    GameManager& manager = managerObject.AddComponent<GameManager>();
    manager.gameUi = &ui;
    BuildAudio(managerObject.transform());
    managerObject.AddComponent<AnalyticsManager>();
    BuildSkinColorManager(managerObject.transform());
    BuildCustomizationManager(managerObject.transform());

    // Each screen goes through the same steps: AddScreen, its content builder, then the pointer in
    // GameUi. A screen added later lies above the earlier ones, so moving a block changes what
    // covers what.
    HudUi& hud = AddScreen<HudUi>("Hud", c, ui);
    BuildHudScreen(hud, ui);
    ui.hudUi = &hud;
    MainMenuUi& menu = AddScreen<MainMenuUi>("MainMenu", c, ui);
    BuildMainMenu(menu);
    BuildPaintLabButton(menu);
    ui.mainMenuUi = &menu;
    TutorialUi& tutorial = AddScreen<TutorialUi>("Tutorial", c, ui);
    BuildTutorialScreen(tutorial, ui);
    ui.tutorialUi = &tutorial;
    LevelCompleteUi& complete = AddScreen<LevelCompleteUi>("LevelComplete", c, ui);
    BuildLevelCompleteScreen(complete, ui, manager);
    ui.levelCompleteUi = &complete;
    GameOverUi& over = AddScreen<GameOverUi>("GameOver", c, ui);
    BuildGameOver(over, manager);
    ui.gameOverUi = &over;
    SkinColorUi& skins = AddScreen<SkinColorUi>("SkinColor", c, ui);
    BuildSkinColorScreen(skins, ui);
    ui.skinColorUi = &skins;
    // Added after the screens so that these texts are drawn over them.
    BuildFloatingTexts(ui, c);
    BuildBanner(ui, c);

    engine.EndConstruction();
}

}  // namespace MainScene
