#include "game/ui/CustomButton.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

void CustomButton::Start() {
    if (top) startingTopLocalPos = top->transform().localPosition();
}

// Neither cancels the other: a quick release lets both run, and the release ends last.
void CustomButton::Down() {
    if (top && bottom) Tweens::Move(top->transform(), bottom->transform().position(), kPressSeconds);
}

void CustomButton::Up() {
    if (top) Tweens::LocalMove(top->transform(), startingTopLocalPos, kPressSeconds);
}
