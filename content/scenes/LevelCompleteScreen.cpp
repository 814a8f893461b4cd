/*
 * Draws the four medal pictures in code and builds the results screen that shows them.
 * BuildLevelCompleteScreen registers the pictures first, then fills a card from top to bottom
 * through one helper for each group, and adds the confetti and the continue button on the screen
 * itself. The helpers store what they make in LevelCompleteUi, with placeholder texts. The lists
 * of medal sprites and result lines are appended to, so a screen is to be built only once.
 */
#include "content/scenes/LevelCompleteScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/ui/UiBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/LevelCompleteUi.h"

namespace {

using namespace UiBuilder;

constexpr int kMedalPixels = 128;
constexpr float kLineHeight = 66.0f;

struct MedalLook {
    Color face;
    Color rim;
    Color ribbon;
};

// A round medal on a two-tailed ribbon, drawn in its own colours: the screen tints it black as a
// silhouette and white to show it.
std::shared_ptr<Texture2D> DrawMedal(const MedalLook& look) {
    auto texture = std::make_shared<Texture2D>(kMedalPixels, kMedalPixels);
    texture->wrapMode = TextureWrapMode::Clamp;
    const float size = static_cast<float>(kMedalPixels);
    // The disc sits below the middle to leave the ribbon room: at 128 pixels its centre is at y
    // 53.8 and its radius 46.1, so it ends near y 99.8 and the tails show for the last 28 rows.
    const Vec2 centre(size * 0.5f, size * 0.42f);
    const float radius = size * 0.36f;
    for (int y = 0; y < kMedalPixels; ++y) {
        for (int x = 0; x < kMedalPixels; ++x) {
            // Measured from the pixel's middle, so the picture comes out even on both sides of x =
            // 64.
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = glm::length(p - centre);
            Color c = Color::Clear();
            // Two ribbon tails rising from the medal to the top edge.
            const float fromMiddle = std::abs(p.x - size * 0.5f);
            // Each test below overwrites the one before, so the order is the layering: ribbon,
            // rim, face, glint. The tails start at the disc's centre height, and the disc then
            // covers their lower part, which leaves no gap between the two.
            if (p.y > centre.y && fromMiddle > size * 0.06f && fromMiddle < size * 0.22f) c = look.ribbon;
            if (d <= radius) c = look.rim;
            // The face ends at 0.78 of the radius, about 35.9 pixels, which leaves a rim some 10
            // pixels wide.
            if (d <= radius * 0.78f) c = look.face;
            // A lighter star-like glint in the face.
            if (d <= radius * 0.78f && std::abs(p.x - centre.x) + std::abs(p.y - centre.y) < radius * 0.35f)
                c = LerpUnclamped(look.face, Color::White(), 0.45f);
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

void RegisterMedalPictures() {
    const auto& names = LevelCompleteScreen::kMedalSprites;
    // Skips the drawing only when all four names are present; if even one is missing, all four are
    // drawn and registered again.
    if (std::all_of(names.begin(), names.end(), [](const char* name) { return SpriteAtlas::Contains(name); })) return;
    // Matched to kMedalSprites by index, so both need the same order, and a name added there needs
    // a look here or the loop reads past the end.
    const MedalLook looks[] = {
        {Color::FromHex(0xffc933), Color::FromHex(0xd18f00), Color::FromHex(0xe63946)},  // gold
        {Color::FromHex(0xd9dee6), Color::FromHex(0x9aa3b0), Color::FromHex(0x2e6fd8)},  // silver
        {Color::FromHex(0xe08a4a), Color::FromHex(0xa8582a), Color::FromHex(0x2a9d5c)},  // bronze
        {Color::FromHex(0x9fb4c8), Color::FromHex(0x6b7f94), Color::FromHex(0x8a8f99)},  // rookie
    };
    for (std::size_t i = 0; i < LevelCompleteScreen::kMedalSprites.size(); ++i)
        SpriteAtlas::Register(LevelCompleteScreen::kMedalSprites[i], DrawMedal(looks[i]));
}

namespace {

Image& Decoration(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Color color) {
    Image& image = Panel(name, parent, anchor, size, color);
    image.raycastTarget = false;
    return image;
}

void BuildPlacePanel(LevelCompleteUi& screen, Transform& card) {
    RectTransform& container = Element("Container", card, Vec2(0.5f, 0.78f), Vec2(900.0f, 460.0f));
    screen.container = &container.sceneObject();
    Transform& c = container.transform();
    screen.positionTitle =
        &Label("PositionTitle", c, Vec2(0.5f, 0.88f), Vec2(880.0f, 130.0f), "1st PLACE!", 110.0f, kInk);
    screen.complimentText =
        &Label("Compliment", c, Vec2(0.5f, 0.67f), Vec2(880.0f, 80.0f), "Master Slider", 60.0f, kAccentShadow);
    // The medal, 220 units wide about the container's middle, ends at 560 of its 900 units, and
    // the note beside it begins at 607.
    Image& medal = Decoration("Medal", c, Vec2(0.5f, 0.27f), Vec2(220.0f), Color::Black());
    medal.sprite = Sprite{LevelCompleteScreen::kMedalSprites[0]};
    screen.medal = &medal;
    // Beside the silhouette, never over it.
    screen.noMedalText =
        &Label("NoMedalText", c, Vec2(0.83f, 0.27f), Vec2(280.0f, 130.0f), "NO MEDAL\nTHIS TIME", 44.0f, kAccentShadow)
             .sceneObject();
    // Kept in the order of kMedalSprites, 1st place first, so an index here means the same medal
    // as there.
    for (const char* name : LevelCompleteScreen::kMedalSprites) screen.medalSprites.push_back(Sprite{name});
}

// The ordinals are white through their rich-text tag, so the lines sit on a dark box.
void BuildResultLines(LevelCompleteUi& screen, Transform& card) {
    // Four lines of 66 units and 20 units of margin above and below make 304.
    const float height = kLineHeight * LevelCompleteScreen::kResultLines + 40.0f;
    Image& box = Decoration("Results", card, Vec2(0.5f, 0.47f), Vec2(760.0f, height), kInk);
    for (int i = 0; i < LevelCompleteScreen::kResultLines; ++i) {
        // Centres the lines in the box at any count, the first on top: four lines stand at 99, 33,
        // -33 and -99.
        const float y = (LevelCompleteScreen::kResultLines - 1) * 0.5f * kLineHeight - i * kLineHeight;
        RectTransform& rect = Element("Line" + std::to_string(i + 1), box.transform(), Vec2(0.5f),
                                      Vec2(680.0f, kLineHeight), Vec2(0.0f, y));
        Text& line = rect.sceneObject().AddComponent<Text>();
        line.fontSize = 50.0f;
        line.alignment = TextAlign::Left;
        // Only the ordinal is inside the white tag; what follows it takes the text's own colour.
        // Places count from 1, the index from 0.
        line.SetText("<color=#fff>" + GameManager::GetPositionString(i + 1) + ":</color> ---");
        screen.playerTimeTexts.push_back(&line);
    }
}

void BuildPaintScore(LevelCompleteUi& screen, Transform& card) {
    screen.paintScoreTitleText =
        &Label("PaintScoreTitle", card, Vec2(0.5f, 0.27f), Vec2(800.0f, 80.0f), "Paint score x1", 56.0f, kInk);
    screen.paintScoreText = &Label("PaintScore", card, Vec2(0.5f, 0.19f), Vec2(460.0f, 130.0f), "0", 110.0f);
    // The colour just won: a large swatch with its caption, both popping in together.
    Image& swatch = Decoration("NewSkinColor", card, Vec2(0.84f, 0.19f), Vec2(150.0f), Color::White());
    Outline& ring = swatch.sceneObject().AddComponent<Outline>();
    ring.effectColor = kInk;
    ring.effectDistance = Vec2(6.0f, -6.0f);
    // The caption is moved left to stay on the card: the swatch's centre is at about 790 of the
    // card's 940 units, so a caption 340 wide would reach 960, and with the shift it ends at 915.
    // The rise of 112 clears the swatch's upper edge by 5, past the half heights of 75 and 32.
    Label("NewColorCaption", swatch.transform(), Vec2(0.5f, 0.5f), Vec2(340.0f, 64.0f), "NEW COLOR!", 40.0f, kAccentShadow)
        .rectTransform()
        ->SetAnchoredPosition(Vec2(-45.0f, 112.0f));
    screen.newSkinColor = &swatch;

    screen.skinColorUnlockTitle =
        &Label("SkinColorUnlockTitle", card, Vec2(0.5f, 0.115f), Vec2(800.0f, 60.0f), "NEXT COLOR", 42.0f, kInk)
             .sceneObject();
    // The container holds both the track and the fill, so switching it off hides the whole bar.
    RectTransform& bar = Element("SkinColorFillContainer", card, Vec2(0.5f, 0.06f), Vec2(700.0f, 48.0f));
    screen.skinColorFillContainer = &bar.sceneObject();
    Decoration("Track", bar.transform(), Vec2(0.5f), Vec2(700.0f, 48.0f), Color(kInk.r, kInk.g, kInk.b, 0.25f));
    Image& fill = Decoration("SkinColorFill", bar.transform(), Vec2(0.5f), Vec2(700.0f, 48.0f), Color::White());
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = 0;
    screen.skinColorFill = &fill;
}

ParticleSystem& BuildConfetti(Transform& parent) {
    RectTransform& rect = Element("Confetti", parent, Vec2(0.5f, 0.8f), Vec2(10.0f));
    ParticleSystem& confetti = rect.sceneObject().AddComponent<ParticleSystem>();
    ParticleSettings& s = confetti.settings;
    // A single burst: with no steady emission and no looping, each play gives these 160 pieces.
    // maxParticles has to stay at or above the burst for it to come out whole.
    s.burstCount = 160;
    s.emissionRate = 0.0f;
    s.duration = 0.1f;
    s.looping = false;
    s.maxParticles = 200;
    s.color = kAccent;
    // Bright pieces of every kind, so they read over the light card and the dark shade alike.
    s.colors = {kAccent, Color::FromHex(0xff3b5c), Color::FromHex(0x2e9bff), Color::FromHex(0x9bea2e),
                Color::FromHex(0xb5179e), Color::FromHex(0x00d9ff), kInk};
    s.size = 30.0f;  // canvas units
    // Pieces shrink from 30 to 18 units over their life.
    s.endSizeFactor = 0.6f;
    s.lifetime = 2.0f;
    s.speed = 1300.0f;
    s.spreadAngle = 75.0f;
    s.gravity = 110.0f;
    return confetti;
}

}  // namespace

void BuildLevelCompleteScreen(LevelCompleteUi& screen, GameUi& ui, GameManager& manager) {
    // Comes before the panels, so the names are in the atlas when BuildPlacePanel makes sprites of
    // them.
    RegisterMedalPictures();
    screen.gameUi = &ui;
    Transform& t = screen.transform();
    // Takes the presses while the results are up; the race is over by then.
    Stretched("Shade", t).sceneObject().AddComponent<Image>().color = Color(0.05f, 0.08f, 0.15f, 0.55f);
    DriftingStripes(t);
    // The card lets presses through to the shade. The anchors of the three panels are fractions of
    // its 940 by 1180 units, so a new size moves their contents but does not scale them.
    Image& card = Decoration("Card", t, Vec2(0.5f, 0.575f), Vec2(940.0f, 1180.0f), kPanel);
    Transform& c = card.transform();

    BuildPlacePanel(screen, c);
    BuildResultLines(screen, c);
    BuildPaintScore(screen, c);
    // Parented to the screen rather than the card, so its anchor is a fraction of the whole
    // screen.
    screen.confetti = &BuildConfetti(t);

    // The button's handler keeps this plain pointer, so the manager has to outlive the button.
    GameManager* m = &manager;
    Button& button = FaceButton("ContinueButton", t, Vec2(0.5f, 0.075f), Vec2(520.0f, 160.0f), "CONTINUE",
                                [m] { m->OnContinueButtonPressed(); });
    screen.button = &button.sceneObject();
}
