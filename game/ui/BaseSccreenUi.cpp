/*
 * Switches a screen on or off, either within the call or through an opacity tween that does the
 * last part on completion. Both paths end in Finish, which picks the hook for the direction.
 */
#include "game/ui/BaseSccreenUi.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

void BaseSccreenUi::Show(bool show, bool fade) {
    // Set before any fade, so IsShowing gives the requested state, not the visible one.
    isShowing_ = show;
    const float target = show ? 1.0f : 0.0f;
    if (!fade || !canvasGroup) {
        sceneObject().SetActive(show);
        if (canvasGroup) canvasGroup->SetAlpha(target);
        Finish(show);
        return;
    }
    // Active first, so a screen can be seen while it fades in.
    if (show) sceneObject().SetActive(true);
    CanvasGroup* group = canvasGroup.Get();
    Tweens::To(
        *this, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, target, kFadeSeconds)
        .OnComplete([this, group, show, target] {
            // A closing screen is switched off only here, so it stays visible through its fade.
            group->SetAlpha(target);
            sceneObject().SetActive(show);
            Finish(show);
        });
}

void BaseSccreenUi::Finish(bool show) {
    if (show) OnOpen();
    else OnClose();
}
