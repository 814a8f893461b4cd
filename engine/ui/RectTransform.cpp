/*
 * Keeps two descriptions of one position in step: the Transform's local position and an offset
 * from a point on the parent's rectangle. Pull turns an outside move of the Transform into a new
 * offset, and Push writes the offset back as a position. Setters pull, change the fields and push;
 * layout changes then go on to the children, whose reference points depend on this rectangle.
 * Sizes are not stored but worked out up the parent chain on each request.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

RectTransform& RectTransform::Create(std::string name, Transform* parent) {
    return SceneObject::Create(std::move(name), parent).AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Vec2 RectTransform::size() const { return SizeIn(ParentRect().size()); }

Rect RectTransform::rect() const {
    const Vec2 s = size();
    // The pivot is the local origin: a width of 100 with pivot 0.25 spans -25 to 75.
    const Vec2 lo = -s * pivot_;
    return {lo.x, lo.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    // For a parent spanning -100 to 100, anchors 0.25 and 0.75 land at -50 and 50; a pivot of 0.5
    // then picks 0, a pivot of 0 picks -50.
    const Vec2 lo = pr.min() + pr.size() * anchorMin_;
    const Vec2 hi = pr.min() + pr.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

void RectTransform::Pull() const {
    const Transform& t = transform();
    const bool sameParent = synced_ && t.parent() == syncedParent_;
    // Nothing has moved since the last sync, so the stored offset still holds even if the parent's
    // rectangle has changed.
    if (sameParent && t.revision() == syncedRevision_) return;
    // The Transform was placed against the reference it was last synced with; after a change of
    // parent it is read against the new parent's rectangle.
    const Vec2 reference = sameParent ? syncedReference_ : AnchorReference();
    anchoredPosition_ = Vec2(t.localPosition()) - reference;
    synced_ = true;
    syncedRevision_ = t.revision();
    syncedParent_ = t.parent();
    syncedReference_ = reference;
}

void RectTransform::Push() {
    Transform& t = transform();
    const Vec2 reference = AnchorReference();
    const Vec3 old = t.localPosition();
    const Vec3 now(reference + anchoredPosition_, old.z);
    if (now != old) t.SetLocalPosition(now);
    synced_ = true;
    // Taken after the write above, so the next Pull doesn't mistake this change for an outside
    // move.
    syncedRevision_ = t.revision();
    syncedParent_ = t.parent();
    syncedReference_ = reference;
}

void RectTransform::RelayoutChildren() {
    for (Transform* child : transform().children())
        if (RectTransform* r = child->sceneObject().GetComponent<RectTransform>()) r->Relayout();
}

void RectTransform::Relayout() {
    // Must come before Push, which would otherwise overwrite a move made since the last sync.
    Pull();
    Push();
    RelayoutChildren();
}

Vec2 RectTransform::anchoredPosition() const {
    Pull();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Pull();
    anchoredPosition_ = position;
    Push();
}

void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    Pull();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Push();
    RelayoutChildren();
}

// These setters pass anchoredPosition() rather than the field, so a pending move of the Transform
// is read in first and kept.
void RectTransform::SetAnchorMin(Vec2 anchor) { SetLayout(anchor, anchorMax_, pivot_, anchoredPosition(), sizeDelta_); }
void RectTransform::SetAnchorMax(Vec2 anchor) { SetLayout(anchorMin_, anchor, pivot_, anchoredPosition(), sizeDelta_); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) { SetLayout(min, max, pivot_, anchoredPosition(), sizeDelta_); }
void RectTransform::SetPivot(Vec2 pivot) { SetLayout(anchorMin_, anchorMax_, pivot, anchoredPosition(), sizeDelta_); }
void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    SetLayout(anchorMin_, anchorMax_, pivot_, anchoredPosition(), sizeDelta);
}

// Shifts sizeDelta by the missing amount, leaving the anchors' share alone: 200 wide parent,
// anchors 0 to 1, sizeDelta -20 gives 180; asking for 150 makes it -50.
void RectTransform::SetSize(Vec2 size) { SetSizeDelta(sizeDelta_ + (size - this->size())); }

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Mat4 m = transform().LocalToWorldMatrix();
    const Vec2 lo = r.min(), hi = r.max();
    const Vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    std::array<Vec3, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0.0f, 1.0f));
    return out;
}

Rect RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ContainsCanvasPoint(Vec2 point) const {
    const Mat4 m = transform().LocalToWorldMatrix();
    // A zero scale has no inverse, so this test must precede the inversion.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    // Cast along the view axis (canvas +z) into the element's plane, so tilted elements work too.
    const Mat4 inv = glm::inverse(m);
    const Vec3 origin(inv * Vec4(point, 0.0f, 1.0f));
    const Vec3 dir(inv * Vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(dir.z) < 1e-6f) return false;  // seen edge-on
    // Steps along the ray to local z = 0: origin z 4 and direction z 2 give a step of -2.
    const Vec3 hit = origin + dir * (-origin.z / dir.z);
    return rect().Contains(Vec2(hit));
}
