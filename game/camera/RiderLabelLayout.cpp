/*
 * Settles which labels may show by placing them one at a time. LateUpdate collects each rider's
 * label canvas and depth, ranks them, then scales and projects each one and tests it against the
 * rectangles placed before it. LabelsOf caches the canvas search: StillHolds checks an entry and
 * Find fills it again when the hierarchy has changed. Entries of riders that are gone must be
 * dropped first, since later steps use indices and plain pointers. Ground labels come last because
 * they need the player's rectangle, and the placed rectangles stay for LastRect and Shown until
 * the next pass.
 */
#include "game/camera/RiderLabelLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"

namespace {

// The widest glyph of the bold face the labels use is under 0.72 of the font size; the outline
// adds a few units.
constexpr float kGlyphWidth = 0.72f;
// Canvas units added on each side of a text, so its box grows by 8 both ways.
constexpr float kEdge = 4.0f;

// Rectangles closer than the margin count as overlapping. With a margin of 6, one ending at x = 10
// clashes with one starting at 15 but not with one starting at 16.
bool Overlap(const Rect& a, const Rect& b, float margin) {
    return a.x < b.x + b.width + margin && b.x < a.x + a.width + margin && a.y < b.y + b.height + margin &&
           b.y < a.y + a.height + margin;
}

// An empty first rectangle yields the second alone; otherwise the box being built up would always
// stretch to include the origin.
Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0.0f && a.height <= 0.0f) return b;
    return Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

}  // namespace

// Nothing is written to the output until both the text and its canvas are found, so a failed
// search leaves a cached entry as it was.
bool RiderLabelLayout::Find(const Avatar& rider, Labels& out) {
    if (!rider.positionText) return false;
    Canvas* canvas = Canvas::Of(rider.positionText->sceneObject());
    if (!canvas) return false;
    SceneObject& labels = canvas->sceneObject();
    out.rider = &rider;
    out.riderSeen = &rider;
    out.positionText = rider.positionText;
    out.canvas = &labels;
    RectTransform* canvasRect = labels.GetComponent<RectTransform>();
    out.canvasRect = canvasRect;
    // Presence is recorded beside the reference so that StillHolds can tell a canvas that had no
    // rectangle from one whose rectangle is gone. The group below is treated the same way.
    out.hasCanvasRect = canvasRect != nullptr;
    CanvasGroup* group = labels.GetComponent<CanvasGroup>();
    out.group = group;
    out.hasGroup = group != nullptr;
    out.children = labels.transform().children().size();
    // A cached entry is refilled in place, so its old parts have to go first.
    out.parts.clear();
    for (const Transform* child : labels.transform().children()) {
        SceneObject& o = child->sceneObject();
        RectTransform* rect = o.GetComponent<RectTransform>();
        if (!rect) continue;
        Text* text = o.GetComponent<Text>();
        // An object with both a text and an image is measured as a text only.
        Image* image = text ? nullptr : o.GetComponent<Image>();
        if (text || image) out.parts.push_back({&o, rect, text, image});
    }
    return true;
}

bool RiderLabelLayout::StillHolds(const Labels& labels, const Avatar& rider) {
    if (labels.rider.Get() != &rider || labels.positionText.Get() != rider.positionText.Get() || !labels.canvas) return false;
    if (labels.hasGroup != static_cast<bool>(labels.group)) return false;
    if (labels.hasCanvasRect != static_cast<bool>(labels.canvasRect)) return false;
    const Transform& canvas = labels.canvas->transform();
    // The count covers every child, not just the measured parts, so a child added or removed leads
    // to a new search.
    if (canvas.children().size() != labels.children) return false;
    for (const Part& p : labels.parts)
        if (!p.object || !p.rect || (!p.text && !p.image) || p.object->transform().parent() != &canvas) return false;
    return true;
}

std::size_t RiderLabelLayout::LabelsOf(const Avatar& rider) {
    // Stays equal to labels_.size() on every failing path, as nothing is appended there; the
    // caller relies on that to recognise a rider without labels.
    const std::size_t none = labels_.size();
    // Every rider in labels_ is alive (the frame's first step dropped the others): the plain
    // pointers compare without a check each.
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (labels_[i].riderSeen != &rider) continue;
        if (StillHolds(labels_[i], rider)) return i;
        return Find(rider, labels_[i]) ? i : none;
    }
    Labels found;
    if (!Find(rider, found)) return none;
    labels_.push_back(std::move(found));
    return labels_.size() - 1;
}

RiderLabelLayout::Screen RiderLabelLayout::ScreenOf(const Camera& camera) {
    Screen s;
    s.view = camera.View();
    s.nearClip = camera.nearClipPlane;
    // The field of view spans the screen's height. At 1080 pixels and 60 degrees this is 1080 / (2
    // * 0.577), about 935 pixels per world unit at depth 1, and a tenth of that at depth 10.
    s.pixelsPerUnitAtOne = s.view.pixelSize.y / (2.0f * std::tan(camera.fieldOfView * Math::Deg2Rad * 0.5f));
    return s;
}

Rect RiderLabelLayout::ScreenRect(const Camera& camera, Vec3 centre, float worldPerCanvasUnit, Rect box) {
    return ScreenRect(ScreenOf(camera), centre, worldPerCanvasUnit, box);
}

Rect RiderLabelLayout::ScreenRect(const Screen& s, Vec3 centre, float worldPerCanvasUnit, Rect box) {
    const Vec3 screen = s.view.WorldToScreenPoint(centre);
    // At or before the near plane the result is an empty rectangle, which LateUpdate recognises by
    // its zero width.
    if (screen.z <= s.nearClip) return {};
    const float pixelsPerWorldUnit = s.pixelsPerUnitAtOne / screen.z;
    const float k = worldPerCanvasUnit * pixelsPerWorldUnit;
    return {screen.x + box.x * k, screen.y + box.y * k, box.width * k, box.height * k};
}

// Searches afresh instead of using the cache, which a static method cannot reach.
Rect RiderLabelLayout::ContentBox(const Avatar& rider) {
    Labels labels;
    return Find(rider, labels) ? ContentBox(labels) : Rect{};
}

// Parts are dereferenced unchecked, so the entry must have just come from Find or passed
// StillHolds.
Rect RiderLabelLayout::ContentBox(const Labels& labels) {
    Rect box;
    // The parts are the canvas's children: its size once, not looked up again for each part.
    const RectTransform* canvasRect = labels.canvasRect.Get();
    const Vec2 canvasSize = canvasRect ? canvasRect->size() : Vec2(0.0f);
    for (const Part& p : labels.parts) {
        if (!p.object->activeSelf()) continue;
        const RectTransform& rect = *p.rect;
        // Taken as the part's centre: both boxes below extend half their size to each side of it.
        const Vec2 at = rect.anchoredPosition();
        if (const Text* text = p.text.Get()) {
            if (text->text().empty()) continue;
            // The rectangle's width caps the estimate. Ten characters at size 20 give 144, plus 8
            // for the edges; in a rectangle 100 wide the result is 108. The height allows for one
            // line.
            const float width = std::min(rect.SizeIn(canvasSize).x, kGlyphWidth * text->fontSize * static_cast<float>(text->text().size())) + 2 * kEdge;
            const float height = text->fontSize + 2 * kEdge;
            box = Union(box, {at.x - width * 0.5f, at.y - height * 0.5f, width, height});
        } else {
            const Vec2 size = rect.SizeIn(canvasSize);
            box = Union(box, {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y});
        }
    }
    return box;
}

Rect RiderLabelLayout::LastRect(const Avatar& rider) const {
    for (const Placed& p : placed_)
        if (p.rider == &rider) return p.rect;
    return {};
}

bool RiderLabelLayout::Shown(const Avatar& rider) const {
    for (const Placed& p : placed_)
        if (p.rider == &rider) return p.shown;
    return false;
}

void RiderLabelLayout::LateUpdate() {
    // Cleared before the early return, so without a camera or level LastRect and Shown answer
    // empty and false instead of repeating an older frame.
    placed_.clear();
    if (!cam || !level) return;
    const Camera& camera = *cam;
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    const Vec2 screen = camera.PixelSize();
    const Screen view = ScreenOf(camera);

    // The riders of a level gone by make room (before any index into the list is taken).
    std::erase_if(labels_, [](const Labels& l) { return !l.rider; });
    std::vector<Entry>& entries = entries_;
    entries.clear();
    for (Avatar* rider : level->avatars) {
        if (!rider) continue;
        const std::size_t labels = LabelsOf(*rider);
        if (labels == labels_.size()) continue;
        const Vec3 at = labels_[labels].canvas->transform().position();
        // Holds an index, not a pointer, because LabelsOf may grow labels_ for a later rider and
        // move its elements.
        entries.push_back({rider, labels, glm::dot(at - eye, forward), entries.size(), at});
    }
    // The player's label is placed first, then the nearer riders' before the farther ones (a
    // plain sort with the riders' order as the last key: a stable sort would take a buffer).
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rider->isPlayer != b.rider->isPlayer) return a.rider->isPlayer;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });

    for (const Entry& e : entries) {
        const Labels& labels = labels_[e.labels];
        Transform& at = labels.canvas->transform();
        // Scaling with depth cancels perspective. With the defaults, depth 16 doubles the scale;
        // beyond 17.6 the upper limit lets the label shrink on screen, and below 2.8 the lower one
        // lets it grow.
        const float f = std::clamp(e.depth / referenceDistance, scaleLimits.x, scaleLimits.y);
        at.SetLocalScale(Vec3(labelScale * f));
        // Its own scale leaves the canvas's position as it was.
        const Rect rect = ScreenRect(view, e.at, labelScale * f, ContentBox(labels));

        float target = 1.0f;
        if (!e.rider->isPlayer) {
            // With the defaults a bot at depth 5.5 gets 0.5; a depth behind the camera is negative
            // and clamps to 0.
            target = std::clamp((e.depth - fadeNear) / (fadeFull - fadeNear), 0.0f, 1.0f);
            // The whole rectangle must fit. Since y runs upwards, the HUD band comes off the top:
            // 1080 pixels leave 864.
            const bool onScreen = rect.width > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f &&
                                  rect.x + rect.width <= screen.x && rect.y + rect.height <= screen.y * (1.0f - hudBand);
            if (!onScreen) target = 0.0f;
            for (const Placed& p : placed_)
                if (target > 0.0f && p.shown && Overlap(rect, p.rect, margin)) target = 0.0f;
        }
        if (CanvasGroup* group = labels.group.Get()) {
            // Hidden at once, so two labels never share the screen; back in with a short fade.
            const float alpha = target <= 0.0f ? 0.0f : std::min(target, group->alpha() + showSpeed * Time::deltaTime());
            group->SetAlpha(e.rider->isPlayer ? 1.0f : alpha);
        }
        // Marked by the target, not the current opacity, so a label still fading in already keeps
        // its space from those placed after it.
        placed_.push_back({e.rider, rect, target > 0.0f});
    }
    const Placed* player = placed_.empty() || !placed_.front().rider->isPlayer ? nullptr : &placed_.front();
    // Without a player the depth is so low that every ground label passes the lead test.
    const float playerDepth = player && !entries.empty() ? entries.front().depth : -1e30f;
    LayOutGroundLabels(camera, view, playerDepth, player ? &player->rect : nullptr);
}

void RiderLabelLayout::LayOutGroundLabels(const Camera& camera, const Screen& view, float playerDepth,
                                          const Rect* playerRect) {
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    for (const Ref<CanvasGroup>& group : groundLabels) {
        if (!group) continue;
        const Transform& t = group->transform();
        const float depth = glm::dot(t.position() - eye, forward);
        bool show = depth > playerDepth + groundLabelLead;
        if (show && playerRect) {
            const RectTransform* rect = group->sceneObject().GetComponent<RectTransform>();
            // Without a rectangle the label is tested as a single point.
            const Vec2 size = rect ? rect->size() : Vec2(0.0f);
            const Rect box{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
            show = !Overlap(ScreenRect(view, t.position(), std::abs(t.lossyScale().y), box), *playerRect, margin);
        }
        // Ground labels are not added to placed_, so they neither hide riders' labels nor each
        // other.
        group->SetAlpha(show ? std::min(1.0f, group->alpha() + showSpeed * Time::deltaTime()) : 0.0f);
    }
}
