#pragma once
// What every screen shares: showing and hiding at once or with a short fade of its opacity
// group, and hooks that run when it has finished opening or closing. A fade never cancels an
// earlier one; when fades overlap, the one that completes last decides the state.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class CanvasGroup;
class GameUi;

class BaseSccreenUi : public Component {
public:
    static constexpr float kFadeSeconds = 0.2f;

    Ref<GameUi> gameUi;
    Ref<CanvasGroup> canvasGroup;

    bool IsShowing() const { return isShowing_; }

    void Show(bool show, bool fade = false);

    virtual void OnOpen() {}
    virtual void OnClose() {}

private:
    void Finish(bool show);

    bool isShowing_ = false;
};
