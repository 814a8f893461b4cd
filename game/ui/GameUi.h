#pragma once
// The root of the game's UI canvas: references to every screen, the two input events that are
// the only way touch reaches the race, the double-text banner and floating feedback texts.
// Created with the main scene; it survives every later scene load with the game manager.
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Camera;
class GameOverUi;
class HudUi;
class LevelCompleteUi;
class MainMenuUi;
class RectTransform;
class SkinColorUi;
class Text;
class TutorialUi;

class GameUi final : public Component {
public:
    using d_OnInputDown = Event<>;
    using d_OnInputUp = Event<>;
    using Callback = std::function<void()>;

    Ref<RectTransform> canvasRect;
    Ref<MainMenuUi> mainMenuUi;
    Ref<HudUi> hudUi;
    Ref<LevelCompleteUi> levelCompleteUi;
    Ref<GameOverUi> gameOverUi;
    Ref<TutorialUi> tutorialUi;
    Ref<SkinColorUi> skinColorUi;
    std::vector<Ref<Text>> floatingText;  // anchored at the canvas centre, inactive when free
    Ref<RectTransform> doubleText1;       // laid-out positions are the banner's resting places
    Ref<RectTransform> doubleText2;
    std::vector<Text*> availableFloatingTexts;  // last in, first out
    d_OnInputDown OnInputDown;
    d_OnInputUp OnInputUp;

    Camera* cam() const;
    void SetCam(Camera* camera);

    // Bound to the input surface's pointer press and release.
    void _OnInputDown();
    void _OnInputUp();

    // A short text that pops up and wobbles where `worldPosition` is on screen; dropped when
    // every label is busy.
    void DoFloatTextAnimaion(Vec3 worldPosition, const std::string& text, Color color);
    void ShowDoubleText(bool show);
    void ShowBonueLevel(Callback callback = {});
    void ShowCustomDoubleTextAnimation(Callback callback, const std::string& textTop, const std::string& textBottom);
    void ShowLevelComplete(Callback callback);

protected:
    void Awake() override;

private:
    friend class GameUiTest;

    Vec2 WorldToCanvas(Vec3 worldPosition) const;
    void DoDoubleTextAnimation(Callback callback, const std::string& t1, const std::string& t2);

    Ref<Camera> cam_;
};
