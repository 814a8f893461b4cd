/*
 * Builds the race HUD's objects once and hands the parts that change to HudUi through its
 * pointers. Everything hangs from one Top element: the progress bar with its fill, end points,
 * marker and level badges, then the score. The texts start at "0" and the fill at nothing.
 */
#include "content/scenes/HudScreen.h"

#include "content/ui/UiBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"

namespace {

using namespace UiBuilder;

constexpr Vec2 kBarSize{700.0f, 44.0f};
// Wide enough for a four-digit level at the badges' font size.
constexpr Vec2 kBadgeSize{170.0f, 120.0f};
constexpr float kMarkerSize = 64.0f;

Image& Decoration(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Color color) {
    Image& image = Panel(name, parent, anchor, size, color);
    image.raycastTarget = false;
    return image;
}

// Returns the number inside the badge, not the badge itself, since the text is what the screen
// keeps.
Text& LevelBadge(const std::string& name, Transform& bar, Vec2 anchor, Color color) {
    Image& badge = Decoration(name, bar, anchor, kBadgeSize, color);
    Outline& outline = badge.sceneObject().AddComponent<Outline>();
    outline.effectColor = Color::White();
    outline.effectDistance = Vec2(6.0f, -6.0f);
    return Label("Number", badge.transform(), Vec2(0.5f), kBadgeSize, "0", 58.0f, Color::White());
}

}  // namespace

void BuildHudScreen(HudUi& screen, GameUi& ui) {
    screen.gameUi = &ui;
    Transform& t = screen.transform();

    // Hung from the top edge, so taller and shorter screens keep it just under the notch.
    RectTransform& top = Element("Top", t, Vec2(0.5f, 1.0f), Vec2(1080.0f, 400.0f), Vec2(0.0f, -200.0f));
    // Top is 400 units tall with its upper edge on the screen's, so anchor 0.75 puts the bar's
    // centre 100 units down and the score's 0.35 puts it 260 down.
    RectTransform& bar = Element("ProgressBar", top.transform(), Vec2(0.5f, 0.75f), kBarSize);
    Decoration("Track", bar.transform(), Vec2(0.5f), kBarSize, Color(kInk.r, kInk.g, kInk.b, 0.35f));
    Image& fill = Decoration("Fill", bar.transform(), Vec2(0.5f), kBarSize, Color::White());
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = 0;
    fill.SetFillAmount(0.0f);
    screen.progressFill = &fill;

    // Empty points of no size on the bar's two ends. They are children of the bar, so they stay on
    // its ends if kBarSize changes, and the marker starts on the left one.
    screen.progressFillFrom = &Element("From", bar.transform(), Vec2(0.0f, 0.5f), Vec2(0.0f)).sceneObject();
    screen.progressFillTo = &Element("To", bar.transform(), Vec2(1.0f, 0.5f), Vec2(0.0f)).sceneObject();
    Image& marker = Decoration("Marker", bar.transform(), Vec2(0.0f, 0.5f), Vec2(kMarkerSize), Color::White());
    Outline& ring = marker.sceneObject().AddComponent<Outline>();
    ring.effectColor = kInk;
    ring.effectDistance = Vec2(5.0f, -5.0f);
    screen.fillNode = &marker.sceneObject();

    // Each badge is centred on an end of the bar, so half of its 170 units covers the bar: 85 at
    // either side, leaving 530 of the 700 in view.
    screen.currentLevelText = &LevelBadge("CurrentLevel", bar.transform(), Vec2(0.0f, 0.5f), kAccent);
    screen.nextLevelText = &LevelBadge("NextLevel", bar.transform(), Vec2(1.0f, 0.5f), kInk);

    Text& score = Label("PaintScore", top.transform(), Vec2(0.5f, 0.35f), Vec2(800.0f, 140.0f), "0", 110.0f);
    Outline& shadow = score.sceneObject().AddComponent<Outline>();
    shadow.effectColor = Color(kInk.r, kInk.g, kInk.b, 0.6f);
    shadow.effectDistance = Vec2(4.0f, -4.0f);
    screen.paintScore = &score;
}
