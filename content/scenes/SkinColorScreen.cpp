/*
 * Builds the colour picking screen, the picture for its locked slots and the manager that holds
 * the palette. The palette array drives both sides: the manager gets a copy of it, and the screen
 * makes one locked slot and one swatch per entry, so an index means the same colour in each. Slot
 * and swatch take their place from the same function, which puts a swatch exactly over its
 * padlock. A press on a swatch goes to its SkinColorButton.
 */
#include "content/scenes/SkinColorScreen.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/palette/SkinPalette.h"
#include "content/ui/UiBuilder.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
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
// Measured from centre to centre, so neighbours are 40 apart and a full row spans 3 * 230 + 190 =
// 880 of the grid's 920.
constexpr float kSwatchPitch = 230.0f;
constexpr float kOutlineWidth = 12.0f;

constexpr const char* kLockSprite = "LockedColor";

// A colour still to win: a grey tile with a padlock, drawn once into the sprite atlas.
std::shared_ptr<Texture2D> DrawLockedSlot() {
    constexpr int kSize = 96;
    const Color tile = Color::FromHex(0xd9dde4), lock = Color::FromHex(0x8a93a3), hole = Color::FromHex(0xd9dde4);
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The added half samples each pixel at its centre, which keeps the picture symmetric:
            // columns 0 and 95 lie equally far from the middle.
            const Vec2 p((x + 0.5f) / kSize, (y + 0.5f) / kSize);  // 0..1, y up
            Color c = tile;
            const bool body = std::abs(p.x - 0.5f) < 0.2f && p.y > 0.26f && p.y < 0.54f;
            const float r = glm::length(p - Vec2(0.5f, 0.56f));
            // The upper part of a ring, cut at 0.54 where the body ends, so the two meet without a
            // gap.
            const bool shackle = p.y >= 0.54f && r > 0.1f && r < 0.16f;
            if (body || shackle) c = lock;
            // Tested last so the keyhole, a disc with a narrow slot below it, wins over the body.
            // It has the tile's colour and so looks cut through.
            if (glm::length(p - Vec2(0.5f, 0.43f)) < 0.045f || (std::abs(p.x - 0.5f) < 0.018f && p.y > 0.32f && p.y < 0.43f))
                c = hole;
            texture->SetPixel(x, y, c);
        }
    texture->Apply();
    return texture;
}

// Offset from the grid's centre, counting row by row from the top left. The row count rounds up:
// 10 colours give (10 + 3) / 4 = 3 rows, and index 5 is then column 1, row 1, at (-115, 0). A
// part-filled last row stays aligned left. Three rows take 2 * 230 + 190 = 650 of the grid's 700
// height; a fourth would take 880.
Vec2 SlotOffset(int index) {
    const int rows = (static_cast<int>(SkinPalette::kColors.size()) + kColumns - 1) / kColumns;
    const int column = index % kColumns;
    const int row = index / kColumns;
    return Vec2((column - (kColumns - 1) * 0.5f) * kSwatchPitch, ((rows - 1) * 0.5f - row) * kSwatchPitch);
}

// Under every swatch, a locked slot: the whole palette shows from the start, the colours not
// yet won as padlocks, so the player sees what there is to unlock.
void BuildLockedSlot(Transform& grid, int index) {
    RectTransform& rect = Element("LockedSlot" + std::to_string(index), grid, Vec2(0.5f), Vec2(kSwatchSize), SlotOffset(index));
    Image& image = rect.sceneObject().AddComponent<Image>();
    image.sprite = Sprite{kLockSprite};
    // Presses fall through a locked slot to the card, which stops them.
    image.raycastTarget = false;
}

SkinColorButton& BuildSwatch(SkinColorUi& screen, Transform& grid, int index) {
    const Vec2 offset = SlotOffset(index);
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
    // Appended in palette order, so position and colour index agree as long as the list starts
    // empty.
    screen.buttons.push_back(&swatch);
    return swatch;
}

}  // namespace

void BuildSkinColorScreen(SkinColorUi& screen, GameUi& ui) {
    screen.gameUi = &ui;
    Transform& t = screen.transform();
    DriftingStripes(t);
    Label("Title", t, Vec2(0.5f, 0.84f), Vec2(1000, 180), "COLORS", 120.0f, kInk);
    // The card takes presses between the swatches, so a near miss does not start the race.
    Image& card = Panel("Card", t, Vec2(0.5f, 0.52f), Vec2(1000, 900), kPanel);
    screen.getSkinsTitle =
        &Label("GetSkinsTitle", card.transform(), Vec2(0.5f, 0.9f), Vec2(920, 100), "PAINT THE TUBE TO UNLOCK MORE",
               50.0f, kInk)
             .sceneObject();
    RectTransform& grid = Element("Swatches", card.transform(), Vec2(0.5f, 0.44f), Vec2(kColumns * kSwatchPitch, 700));
    RegisterLockedSlotPicture();
    // All slots are made before the first swatch, because later elements lie on top.
    for (int i = 0; i < static_cast<int>(SkinPalette::kColors.size()); ++i) BuildLockedSlot(grid.transform(), i);
    for (int i = 0; i < static_cast<int>(SkinPalette::kColors.size()); ++i) BuildSwatch(screen, grid.transform(), i);

    SkinColorUi* s = &screen;
    FaceButton("BackButton", t, Vec2(0.5f, 0.12f), Vec2(480, 160), "BACK", [s] { s->OnBackPressed(); });
}

void RegisterLockedSlotPicture() {
    // The check lets the screen be built again without drawing the picture a second time.
    if (!SpriteAtlas::Contains(kLockSprite)) SpriteAtlas::Register(kLockSprite, DrawLockedSlot());
}

SkinColorManager& BuildSkinColorManager(Transform& parent) {
    // Its own construction scope, so the palette is in place when the manager wakes and checks
    // the stored values against it, whether or not the caller opened one.
    Engine& engine = Engine::Current();
    // Called from MainScene::Build, this nests inside the scope already open there, so it needs
    // its own matching end.
    engine.BeginConstruction();
    SkinColorManager& manager = SceneObject::Create("SkinColorManager", &parent).AddComponent<SkinColorManager>();
    manager.Colors.assign(SkinPalette::kColors.begin(), SkinPalette::kColors.end());
    engine.EndConstruction();
    return manager;
}
