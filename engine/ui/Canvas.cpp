/*
 * Keeps the root of a UI tree laid out for the screen. Awake and Update both go through Refresh,
 * which calls Apply only when the screen size or the match differs from what was last applied.
 * Apply derives the scale factor and canvas size and writes them to the root's rect.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointerRouter.h"

namespace {
bool HasArea(Vec2 s) { return std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0.0f && s.y > 0.0f; }
}  // namespace

Canvas& Canvas::Create(std::string name) {
    SceneObject& object = SceneObject::Create(std::move(name));
    object.AddComponent<RectTransform>();
    return object.AddComponent<Canvas>();
}

float Canvas::ScaleFactorFor(Vec2 screenPixels, CanvasScaleMatch match) {
    if (!HasArea(screenPixels)) return 1.0f;
    return match == CanvasScaleMatch::Width ? screenPixels.x / kReferenceSize.x : screenPixels.y / kReferenceSize.y;
}

RectTransform& Canvas::rectTransform() const {
    if (RectTransform* r = GetComponent<RectTransform>()) return *r;
    return sceneObject().AddComponent<RectTransform>();
}

Canvas* Canvas::Of(const SceneObject& object) {
    Canvas* outer = nullptr;
    // Walks on to the root instead of stopping at the first canvas, so the last one found is the
    // outermost.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject().GetComponent<Canvas>()) outer = c;
    return outer;
}

void Canvas::Awake() {
    rectTransform();
    UiPointerRouter::Install(sceneObject().engine());
    Refresh();
}

void Canvas::Update() { Refresh(); }

void Canvas::Refresh() {
    // A world-space canvas lives in the scene at the pose and size its builder gave it.
    if (renderMode == RenderMode::WorldSpace) return;
    const Vec2 screen = sceneObject().engine().input().ScreenSize();
    // applied_ forces the first layout, even if the screen size equals the initial zero.
    if (applied_ && screen == screenSize_ && match == appliedMatch_) return;
    Apply(screen);
}

void Canvas::Apply(Vec2 screenPixels) {
    screenSize_ = screenPixels;
    appliedMatch_ = match;
    applied_ = true;
    Vec2 screen = screenPixels;
    if (!HasArea(screen)) {
        // Logged once per canvas, as a bad size may come back frame after frame.
        if (!badSizeReported_)
            Log::Error("Canvas: the screen size " + std::to_string(screen.x) + " x " + std::to_string(screen.y) +
                       " has no area; laying the UI out at 1080 x 1920 until it has one");
        badSizeReported_ = true;
        screen = kReferenceSize;
    }
    // A 540 x 1170 screen matched by width gives a factor of 0.5 and a canvas of 1080 x 2340.
    scaleFactor_ = ScaleFactorFor(screen, match);
    size_ = screen / scaleFactor_;
    RectTransform& r = rectTransform();
    // Placing the pivot at size × pivot keeps the lower-left corner at the origin: a centred pivot
    // on 1080 x 1920 sits at (540, 960).
    r.SetLayout({0, 0}, {0, 0}, r.pivot(), size_ * r.pivot(), size_);
}
