/*
 * Runs a loop out of two routines and Update. IGo puts the hand at its start, picks the first
 * target and sets canMove; Update then moves it from point to point and, after the last, clears
 * canMove and starts IRestart, which fades it out and starts IGo again. Start has to record
 * startingPos before that, since the targets are offsets from it.
 */
#include "game/ui/TutorialHand.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

Vec3 TutorialHand::Position() const {
    return localPosition ? transform().localPosition() : transform().position();
}

void TutorialHand::SetPosition(Vec3 position) {
    if (localPosition) transform().SetLocalPosition(position);
    else transform().SetPosition(position);
}

// There is no range check here: IGo rules out an empty path and Update tests the index before
// calling.
Vec3 TutorialHand::GetPositionByIndex(int i) const { return to[static_cast<std::size_t>(i)] + startingPos; }

void TutorialHand::Start() {
    if (sr) {
        Material& picture = sr->material();
        picture.transparent = true;  // it fades in and out
        picture.color = Color(1, 1, 1, 0);
    }
    startingPos = Position();
}

void TutorialHand::Go() { StartRoutine(IGo()); }

void TutorialHand::Restart() {
    // Holds the hand where it is while it fades out.
    canMove = false;
    StartRoutine(IRestart());
}

void TutorialHand::FadeTo(float alpha) {
    if (!sr) return;
    MeshRenderer* picture = sr.Get();
    Tweens::To(
        *picture, [picture] { return picture->material().color.a; },
        [picture](float a) { picture->material().color.a = a; }, alpha, kFadeSeconds);
}

Routine TutorialHand::IGo() {
    co_await NextFrame{};
    if (to.empty()) {
        Log::Error("TutorialHand '" + name() + "': its path has no points; the hand stays where it is");
        co_return;
    }
    goingIndex = 0;
    target = GetPositionByIndex(0);
    canMove = true;
    SetPosition(startingPos);
    FadeTo(1.0f);  // it travels while it fades in
}

Routine TutorialHand::IRestart() {
    FadeTo(0.0f);
    co_await Seconds{kFadeSeconds};
    StartRoutine(IGo());
}

void TutorialHand::Update() {
    if (!canMove) return;
    const Vec3 position = Math::MoveTowards(Position(), target, moveSpeed * Time::deltaTime());
    SetPosition(position);
    // Equal as positions are compared in the engine: within a hundred-thousandth of a unit, so a
    // round trip through the parent's space still arrives.
    if (glm::length(Position() - target) >= 1e-5f) return;
    ++goingIndex;
    // With two points goingIndex runs 0, 1, 2, and reaching 2 ends the pass.
    if (goingIndex >= static_cast<int>(to.size())) {
        canMove = false;
        StartRoutine(IRestart());
    } else {
        target = GetPositionByIndex(goingIndex);
    }
}
