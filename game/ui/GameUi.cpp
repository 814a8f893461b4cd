/*
 * Passes pointer presses to subscribers and plays two kinds of text animation over the canvas.
 * Floating texts draw on a pool of labels filled in Awake: each call takes one out, animates it
 * and puts it back when its sequence completes. The double-text banner is built in layers: the
 * public calls pick the words, one shared method shows them and fades them out, and
 * DoDoubleTextAnimation brings them in and holds them.
 */
#include "game/ui/GameUi.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Tweens the alpha alone, so red, green and blue stay as the caller set them. The tween is
// returned so that it can be placed in a sequence or given a completion callback.
Tween& FadeTo(Text& label, float alpha, float duration) {
    Text* l = &label;
    return Tweens::To(
        label, [l] { return l->color.a; }, [l](float a) { l->color.a = a; }, alpha, duration);
}

}  // namespace

void GameUi::Awake() {
    for (const Ref<Text>& label : floatingText)
        if (label) availableFloatingTexts.push_back(label.Get());
}

Camera* GameUi::cam() const { return cam_.Get(); }
void GameUi::SetCam(Camera* camera) { cam_ = camera; }

void GameUi::_OnInputDown() {
    if (OnInputDown.HasSubscribers()) OnInputDown.Invoke();
}

void GameUi::_OnInputUp() {
    if (OnInputUp.HasSubscribers()) OnInputUp.Invoke();
}

Vec2 GameUi::WorldToCanvas(Vec3 worldPosition) const {
    const Camera* camera = cam();
    // Zero is the canvas centre, so without a camera or canvas a text appears there.
    if (camera == nullptr || !canvasRect) return Vec2(0.0f);
    const Vec3 v = camera->WorldToViewportPoint(worldPosition);
    const Vec2 size = canvasRect->size();
    // Moves the origin from the canvas corner to its centre, where the labels are anchored: on a
    // canvas 1000 wide, a viewport x of 0.75 gives 750 - 500 = 250.
    return Vec2(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f);
}

void GameUi::DoFloatTextAnimaion(Vec3 worldPosition, const std::string& text, Color color) {
    if (availableFloatingTexts.empty()) return;
    Text* label = availableFloatingTexts.back();
    // Out of the pool until its sequence completes, so no other call can take the label while it
    // is moving.
    availableFloatingTexts.pop_back();

    label->SetText(text);
    label->color = color;
    label->sceneObject().SetActive(true);

    Transform& t = label->transform();
    // The last animation left the scale at zero, but a label's first use starts from its laid-out
    // scale, so both are set here.
    t.SetLocalScale(Vec3(0.0f));
    t.SetRotation(Quat(1, 0, 0, 0));
    if (RectTransform* rect = label->rectTransform()) rect->SetAnchoredPosition(WorldToCanvas(worldPosition));

    const float r1 = Random::Value();
    const float r2 = Random::Value();
    const float r3 = Random::Value();
    Sequence& s = Tweens::NewSequence(label);
    s.Append(Tweens::LocalScale(t, Vec3(1.0f), 0.25f).SetEase(Ease::OutBack));
    // Joined, so the first tilt runs while the label grows. The later steps follow one by one:
    // 0.25 s, three turns of 0.25 s and a shrink of 0.2 s make 1.2 s in all.
    s.Join(Tweens::Rotate(t, Vec3(0, 0, 45.0f * r1), 0.25f).SetEase(Ease::OutSine));
    s.Append(Tweens::Rotate(t, Vec3(0, 0, -45.0f * r2), 0.25f).SetEase(Ease::OutSine));
    s.Append(Tweens::Rotate(t, Vec3(0, 0, 45.0f * r3), 0.25f).SetEase(Ease::OutSine));
    s.Append(Tweens::Rotate(t, Vec3(0.0f), 0.25f).SetEase(Ease::OutSine));
    s.Append(Tweens::LocalScale(t, Vec3(0.0f), 0.2f));
    s.OnComplete([this, label] {
        availableFloatingTexts.push_back(label);
        label->sceneObject().SetActive(false);
    });
}

void GameUi::ShowDoubleText(bool show) {
    if (doubleText1) doubleText1->sceneObject().SetActive(show);
    if (doubleText2) doubleText2->sceneObject().SetActive(show);
}

void GameUi::DoDoubleTextAnimation(Callback callback, const std::string& t1, const std::string& t2) {
    if (!doubleText1 || !doubleText2) return;
    Text* l1 = doubleText1->GetComponent<Text>();
    Text* l2 = doubleText2->GetComponent<Text>();
    if (l1 == nullptr || l2 == nullptr) return;
    l1->SetText(t1);
    l2->SetText(t2);

    Transform& w1 = doubleText1->transform();
    Transform& w2 = doubleText2->transform();
    // The resting places are read before the words are moved, because they are the targets of the
    // slides below. Each word starts half its height lower: 50 units for a height of 100.
    const Vec3 p1 = w1.position();
    const Vec3 p2 = w2.position();
    w1.SetPosition(p1 - Vec3(0, 0.5f * doubleText1->rect().height, 0));
    w2.SetPosition(p2 - Vec3(0, 0.5f * doubleText2->rect().height, 0));
    l1->color = Color(1, 1, 1, 0);
    l2->color = Color(1, 1, 1, 0);

    // The top word enters at 0 s and the bottom one at 0.5 s. The last fades start at 2.0 s and
    // last 0.3 s, so the callback runs at 2.3 s.
    Sequence& s = Tweens::NewSequence(this);
    s.Insert(0.0f, FadeTo(*l1, 1.0f, 0.3f));
    s.Insert(0.0f, Tweens::Move(w1, p1, 0.5f));
    s.Insert(0.5f, FadeTo(*l2, 1.0f, 0.3f));
    s.Insert(0.5f, Tweens::Move(w2, p2, 0.5f));
    s.Insert(2.0f, FadeTo(*l1, 1.0f, 0.3f));  // both are opaque already: the words hold 0.3 s more
    s.Insert(2.0f, FadeTo(*l2, 1.0f, 0.3f));
    s.OnComplete([callback] {
        if (callback) callback();
    });
}

void GameUi::ShowBonueLevel(Callback callback) { ShowCustomDoubleTextAnimation(std::move(callback), "BONUS", "LEVEL"); }

// The caller's callback runs after the 2.3 s banner and a 0.3 s fade-out, about 2.6 s after the
// call. The words end transparent but still active; ShowDoubleText(false) switches them off.
void GameUi::ShowCustomDoubleTextAnimation(Callback callback, const std::string& textTop,
                                           const std::string& textBottom) {
    ShowDoubleText(true);
    DoDoubleTextAnimation(
        [this, callback] {
            // Looked up again, since this runs seconds after the call that started the banner.
            Text* l1 = doubleText1 ? doubleText1->GetComponent<Text>() : nullptr;
            Text* l2 = doubleText2 ? doubleText2->GetComponent<Text>() : nullptr;
            if (l1 == nullptr || l2 == nullptr) return;
            FadeTo(*l1, 0.0f, 0.3f);
            // Only one of the two equal fades carries the callback, so it runs once.
            FadeTo(*l2, 0.0f, 0.3f).OnComplete([callback] {
                if (callback) callback();
            });
        },
        textTop, textBottom);
}

void GameUi::ShowLevelComplete(Callback callback) {
    ShowCustomDoubleTextAnimation(std::move(callback), "LEVEL", "COMPLETE");
}
