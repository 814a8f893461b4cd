/*
 * Finds the element under a pointer and delivers presses, releases and clicks to it. A press
 * searches the canvases from the top down, climbs from the Graphic it hits to a handler, and
 * records that handler in the canvas's pressed_. A release doesn't search for its receiver but
 * uses the record, then repeats the search to decide whether a click follows.
 */
#include "engine/ui/UiPointerRouter.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

namespace {

// Topmost first: children from the last, then the object itself.
Graphic* Visit(const Transform& t, Vec2 point) {
    const SceneObject& o = t.sceneObject();
    if (!o.activeInHierarchy() || o.IsBeingDestroyed()) return nullptr;
    const CanvasGroup* group = o.GetComponent<CanvasGroup>();
    // Returning here drops the object's own Graphic along with all its descendants.
    if (group && group->enabled() && !group->blocksRaycasts) return nullptr;
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* hit = Visit(**it, point)) return hit;
    Graphic* g = o.GetComponent<Graphic>();
    return g && g->Raycast(point) ? g : nullptr;
}

// Root canvases of the engine, topmost first.
std::vector<Canvas*> RootCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    const auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        SceneObject* o = *it;
        if (!o || o->IsBeingDestroyed() || !o->activeInHierarchy()) continue;
        Canvas* c = o->GetComponent<Canvas>();
        if (c && c->enabled() && Canvas::Of(*o) == c) out.push_back(c);
    }
    // Must be stable: canvases of equal sortingOrder keep the reversed object order from the loop,
    // so the later object stays on top.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

struct Hit {
    Canvas* canvas = nullptr;
    PointerTarget* target = nullptr;
    bool any = false;  // some raycast target took the point, with or without a handler
};

Hit TopHit(const std::vector<Canvas*>& canvases, Vec2 screen) {
    for (Canvas* c : canvases) {
        // The first canvas with a hit ends the search, even when no handler is found for it.
        if (Graphic* g = UiPointerRouter::Raycast(*c, c->ScreenToCanvas(screen)))
            return {c, UiPointerRouter::HandlerOf(*g), true};
    }
    return {};
}

}  // namespace

void UiPointerRouter::Install(Engine& engine) {
    engine.SetPointerHook([&engine](const PointerEvent& e) { return Route(engine, e); });
}

Graphic* UiPointerRouter::Raycast(const Canvas& canvas, Vec2 canvasPoint) {
    return Visit(canvas.transform(), canvasPoint);
}

PointerTarget* UiPointerRouter::HandlerOf(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
        PointerTarget* p = t->sceneObject().GetComponent<PointerTarget>();
        // A disabled handler is passed over, and the press goes on to the next one above.
        if (p && p->isActiveAndEnabled()) return p;
    }
    return nullptr;
}

bool UiPointerRouter::Route(Engine& engine, const PointerEvent& event) {
    if (event.type == PointerEventType::Move) return false;
    const std::vector<Canvas*> canvases = RootCanvases(engine);
    for (Canvas* c : canvases) c->Refresh();

    if (event.type == PointerEventType::Down) {
        // A new press forgets any that never got its release, on all canvases.
        for (Canvas* c : canvases) c->pressed_ = nullptr;
        const Hit hit = TopHit(canvases, event.position);
        // With no handler the result is still true when a Graphic was hit, so the scene doesn't
        // get a press on a bare panel.
        if (!hit.target) return hit.any;
        // Decided before the handler runs: it may hide or destroy the target.
        const bool keep = !hit.target->sharesPressWithScene;
        hit.canvas->pressed_ = hit.target;
        hit.target->OnPointerDown({event.position, hit.canvas->ScreenToCanvas(event.position)});
        return keep;
    }

    for (Canvas* c : canvases) {
        const Ref<PointerTarget> pressed = c->pressed_;
        // Cleared before any handler runs, so one release can't be delivered twice for the same
        // press.
        c->pressed_ = nullptr;
        if (!pressed || !pressed->isActiveAndEnabled()) continue;
        const PointerEventData data{event.position, c->ScreenToCanvas(event.position)};
        // The handler may destroy its own element, which is why pressed is a Ref and is tested
        // again before the click.
        pressed->OnPointerUp(data);
        // The up handler may have changed the tree (hidden a screen): look again afterwards.
        if (pressed && pressed->isActiveAndEnabled() && TopHit(RootCanvases(engine), event.position).target == pressed.Get())
            pressed->OnPointerClick(data);
    }
    // A release is reported as not kept, even when an element received it.
    return false;
}
