#include "content/scenes/SplashScene.h"

#include "content/art/Logo.h"
#include "content/Content.h"
#include "content/art/LogoPainter.h"
#include "content/scenes/WarmUp.h"
#include "content/ui/UiBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/QuillbrookSplashScreen.h"

namespace SplashScene {
namespace {

using namespace UiBuilder;
using Quillbrook::QuillbrookSplashScreen;

constexpr Color kBackdrop = Color::FromHex(0x1d2b4f);

Image& Picture(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Color color) {
    Image& image = Panel(name, parent, anchor, size, color);
    image.raycastTarget = false;
    return image;
}

// Built active; the splash component hides it before the first frame and scales it in when
// consent is still missing.
SceneObject& BuildConsentPanel(Transform& canvas, QuillbrookSplashScreen& splash) {
    RectTransform& container = Stretched("GdprContainer", canvas);
    // A shade over everything behind the panel also keeps presses from reaching it.
    Image& shade = container.sceneObject().AddComponent<Image>();
    shade.color = Color(0.0f, 0.0f, 0.0f, 0.35f);
    Transform& t = container.transform();

    Panel("Card", t, Vec2(0.5f), Vec2(900, 1000), kPanel).raycastTarget = false;
    Label("Title", t, Vec2(0.5f, 0.66f), Vec2(800, 120), "YOUR PRIVACY", 72.0f, kInk);
    Label("Body", t, Vec2(0.5f, 0.56f), Vec2(780, 260),
          "Tubeslide keeps its data on this device and sends nothing anywhere. Please read and accept our "
          "privacy policy to continue.",
          40.0f, kInk);

    Button& policy = FaceButton("PrivacyPolicyButton", t, Vec2(0.5f, 0.45f), Vec2(560, 130), "PRIVACY POLICY",
                                nullptr, Color::FromHex(0x8a96ab), Color::FromHex(0x5d6a80));
    policy.onClick.Subscribe(&splash, &QuillbrookSplashScreen::_OnPrivacyPolicyClicked);
    Button& accept = FaceButton("AcceptButton", t, Vec2(0.5f, 0.36f), Vec2(560, 170), "ACCEPT", nullptr);
    accept.onClick.Subscribe(&splash, &QuillbrookSplashScreen::_OnAcceptClicked);
    return container.sceneObject();
}

}  // namespace

void Build() {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();

    // The canvas covers everything; the camera only clears behind it.
    Camera& camera = SceneObject::Create("SplashCamera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = kBackdrop;

    Canvas& canvas = Canvas::Create("SplashCanvas");
    Transform& c = canvas.transform();
    QuillbrookSplashScreen& splash = canvas.sceneObject().AddComponent<QuillbrookSplashScreen>();

    Image& backdrop = Stretched("Backdrop", c).sceneObject().AddComponent<Image>();
    backdrop.color = kBackdrop;
    backdrop.raycastTarget = false;

    // The badge, and under it the game's name, which glides out from behind the badge. Both
    // start transparent: their pictures are drawn over the first frames, while the screen is
    // still black.
    const Color unseen(1.0f, 1.0f, 1.0f, 0.0f);
    Image& text = Picture("Text", c, Vec2(0.5f, 0.43f), Vec2(860, 860 / Logo::kNameAspect), unseen);
    text.sprite = Sprite{Logo::kNameSprite};
    Image& logo = Picture("Logo", c, Vec2(0.5f, 0.6f), Vec2(440, 440), unseen);
    logo.sprite = Sprite{Logo::kBadgeSprite};
    LogoPainter& painter = canvas.sceneObject().AddComponent<LogoPainter>();
    painter.badge = &logo;
    painter.name = &text;
    WarmUp& warmUp = canvas.sceneObject().AddComponent<WarmUp>();
    warmUp.steps = Content::WarmUpSteps(engine);
    warmUp.after = &painter;

    // Covers the whole screen, under the consent panel so the panel shows over the black.
    Image& fade = Picture("Fade", c, Vec2(0.5f), Vec2(0.0f), Color::Black());
    fade.rectTransform()->StretchToParent();

    splash.logo = &logo;
    splash.text = &text;
    splash.fade = &fade;
    splash.gdprContainer = &BuildConsentPanel(c, splash);

    engine.EndConstruction();
}

}  // namespace SplashScene
