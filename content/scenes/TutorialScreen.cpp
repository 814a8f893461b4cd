/*
 * Fills an existing screen object with an outlined card, then hangs the message label and the OK
 * button on it, so both move with the card. The label starts empty and is stored in tutorialText.
 */
#include "content/scenes/TutorialScreen.h"

#include "content/ui/UiBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/ui/GameUi.h"
#include "game/ui/TutorialUi.h"

using namespace UiBuilder;

void BuildTutorialScreen(TutorialUi& screen, GameUi& ui) {
    screen.gameUi = &ui;
    Transform& t = screen.transform();
    Image& card = Panel("Card", t, Vec2(0.5f, 0.56f), Vec2(920.0f, 820.0f), kPanel);
    Outline& edge = card.sceneObject().AddComponent<Outline>();
    edge.effectColor = kInk;
    edge.effectDistance = Vec2(8.0f, -8.0f);

    Text& text = Label("TutorialText", card.transform(), Vec2(0.5f, 0.6f), Vec2(820.0f, 520.0f), "", 56.0f, kInk);
    text.verticalAlignment = TextVerticalAlign::Middle;
    screen.tutorialText = &text;

    // The click handler keeps this raw pointer, so the screen must outlive the button.
    TutorialUi* s = &screen;
    FaceButton("OkButton", card.transform(), Vec2(0.5f, 0.13f), Vec2(360.0f, 150.0f), "OK",
               [s] { s->OnOkButtonClicked(); });
}
