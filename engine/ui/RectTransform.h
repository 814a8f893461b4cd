#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle.
//
// Model (Unity-style):
// - Canvas space is the UI's world space: reference units, origin bottom-left, y up (see Canvas).
// - The object's Transform position IS the canvas-space position of the pivot. Local positions
//   are relative to the parent's pivot, so Transform tweens (Move, LocalMove, Scale, Rotate) move
//   and turn UI elements directly; rotation and scale act about the pivot.
// - size = parent size × (anchorMax − anchorMin) + sizeDelta.
// - anchoredPosition = the pivot's offset from the anchor reference point, the point between the
//   parent-space anchor corners taken at the pivot's fraction (for anchors together: the anchor).
// - The Transform's local x, y are kept equal to anchor reference + anchoredPosition; z is left
//   alone. Setting anchoredPosition writes the Transform; moving the Transform (a tween) changes
//   anchoredPosition, read back lazily from the Transform's revision.
// - Changing anchors, pivot or size keeps anchoredPosition (the rect moves, as in Unity) and
//   lays the children out again; so does the Canvas when the screen size changes.
// - A new RectTransform keeps its object where it is: anchoredPosition starts as the Transform's
//   offset from the anchor reference (so an object made at its parent's centred pivot starts at
//   anchoredPosition 0).
// - A parent without a RectTransform counts as a rectangle of size zero at its origin.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

class RectTransform final : public Component {
public:
    // Creates an object with a RectTransform under `parent` (or at the root).
    static RectTransform& Create(std::string name, Transform* parent = nullptr);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;

    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetSizeDelta(Vec2 sizeDelta);
    void SetAnchoredPosition(Vec2 position);
    // All five at once, with one layout pass.
    void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    // Anchors on the parent's corners, no offset: the element covers its parent.
    void StretchToParent() { SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

    // Own size in local units; SetSize changes sizeDelta so the size becomes `size` now.
    Vec2 size() const;
    // The size it has under a parent of size `parentSize` (size() looks the parent up first).
    Vec2 SizeIn(Vec2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }
    void SetSize(Vec2 size);
    // The rectangle in the object's local space: origin at the pivot.
    Rect rect() const;

    // Corners in canvas space (rotation and scale applied): lower-left, upper-left, upper-right,
    // lower-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // The canvas-space bounds of the corners.
    Rect WorldRect() const;
    // Whether a canvas-space point falls on the rectangle (rotation and scale applied). A
    // rectangle scaled to zero contains nothing.
    bool ContainsCanvasPoint(Vec2 point) const;

    // The RectTransform of the parent object, if any.
    RectTransform* parentRect() const;

    // Re-applies anchoredPosition against the parent's current rectangle, then does the same
    // for every RectTransform below (the Canvas calls this when the screen changes size).
    void Relayout();

protected:
    void Awake() override { Pull(); }

private:
    Rect ParentRect() const;  // in the parent's local space
    Vec2 AnchorReference() const;
    void Pull() const;  // reads a moved Transform back into anchoredPosition
    void Push();        // writes anchoredPosition into the Transform
    void RelayoutChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};

    // anchoredPosition and what it was last synced against.
    mutable Vec2 anchoredPosition_{0.0f};
    mutable bool synced_ = false;
    mutable std::uint64_t syncedRevision_ = 0;
    mutable const Transform* syncedParent_ = nullptr;
    mutable Vec2 syncedReference_{0.0f};
};
