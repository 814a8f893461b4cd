#include "content/scenes/SkinColorScreen.h"

#include <string>

#include "content/palette/SkinPalette.h"
#include "content/ui/UiBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/SkinColorButton.h"
#include "game/collection/SkinColorManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/SkinColorUi.h"

namespace {

using namespace UiBuilder;

constexpr int kColumns = 4;
constexpr float kSwatchSize = 190.0f;
constexpr float kSwatchPitch = 230.0f;
constexpr float kOutlineWidth = 12.0f;

SkinColorButton& BuildSwatch(SkinColorUi& screen, Transform& grid, int index) {
    const int rows = (static_cast<int>(SkinPalette::kColors.size()) + kColumns - 1) / kColumns;
    const int column = index % kColumns;
    const int row = index / kColumns;
    const Vec2 offset((column - (kColumns - 1) * 0.5f) * kSwatchPitch, ((rows - 1) * 0.5f - row) * kSwatchPitch);
    RectTransform& rect = Element("Swatch" + std::to_string(index), grid, Vec2(0.5f), Vec2(kSwatchSize), offset);
    SceneObject& object = rect.sceneObject();

    Image& image = object.AddComponent<Image>();
    Outline& outline = object.AddComponent<Outline>();
    outline.effectColor = SkinColorButton::kUnselectedOutline;
    outline.effectDistance = Vec2(kOutlineWidth, -kOutlineWidth);
    Button& button = object.AddComponent<Button>();
    SkinColorButton& swatch = object.AddComponent<SkinColorButton>();
    swatch.image = &image;
    swatch.outline = &outline;
    swatch.SetColor(SkinPalette::kColors[static_cast<std::size_t>(index)]);
    button.onClick.Subscribe(&swatch, &SkinColorButton::OnCliCked);
    screen.buttons.push_back(&swatch);
    return swatch;
}

}  // namespace

void BuildSkinColorScreen(SkinColorUi& screen, GameUi& ui) {
    screen.gameUi = &ui;
    Transform& t = screen.transform();
    Label("Title", t, Vec2(0.5f, 0.84f), Vec2(1000, 180), "COLORS", 120.0f, kInk);
    // The card takes presses between the swatches, so a near miss does not start the race.
    Image& card = Panel("Card", t, Vec2(0.5f, 0.52f), Vec2(1000, 900), kPanel);
    screen.getSkinsTitle =
        &Label("GetSkinsTitle", card.transform(), Vec2(0.5f, 0.9f), Vec2(920, 100), "PAINT THE TUBE TO UNLOCK MORE",
               50.0f, kInk)
             .sceneObject();
    RectTransform& grid = Element("Swatches", card.transform(), Vec2(0.5f, 0.44f), Vec2(kColumns * kSwatchPitch, 700));
    for (int i = 0; i < static_cast<int>(SkinPalette::kColors.size()); ++i) BuildSwatch(screen, grid.transform(), i);

    SkinColorUi* s = &screen;
    FaceButton("BackButton", t, Vec2(0.5f, 0.12f), Vec2(480, 160), "BACK", [s] { s->OnBackPressed(); });
}

SkinColorManager& BuildSkinColorManager(Transform& parent) {
    // Its own construction scope, so the palette is in place when the manager wakes and checks
    // the stored values against it, whether or not the caller opened one.
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SkinColorManager& manager = SceneObject::Create("SkinColorManager", &parent).AddComponent<SkinColorManager>();
    manager.Colors.assign(SkinPalette::kColors.begin(), SkinPalette::kColors.end());
    engine.EndConstruction();
    return manager;
}
