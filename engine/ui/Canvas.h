#pragma once
// The root of a UI tree: maps the screen to canvas space and owns the pointer press of its tree.
//
// Choices:
// - Reference size 1080 × 1920 (portrait). The canvas matches the screen's WIDTH by default: it is
//   always 1080 units wide and its height follows the screen's aspect (1920 on a 9:16 screen,
//   2340 on 9:19.5, 1440 on 3:4). `match = Height` keeps 1920 units of height instead.
// - Canvas space: reference units, origin at the screen's lower-left corner, y up. Screen
//   pixels (origin bottom-left, as InputState gives them) = canvas units × ScaleFactor().
// - The Canvas sits on a root object (its Transform is canvas space as it is) and keeps that
//   object's RectTransform covering the whole canvas: rect (0, 0)–Size(), pivot at the centre.
// - The screen size is read from the engine's InputState. It is checked every frame and before
//   each pointer event; a change lays the whole tree out again.
// - Several canvases may exist; a higher sortingOrder draws (and takes pointers) on top, and at
//   equal order the one created later is on top. A Canvas below another Canvas is part of the
//   outer tree and routes nothing itself.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class RectTransform;
class PointerTarget;

enum class CanvasScaleMatch { Width, Height };
enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
public:
    static constexpr Vec2 kReferenceSize{1080.0f, 1920.0f};

    CanvasScaleMatch match = CanvasScaleMatch::Width;
    int sortingOrder = 0;
    // ScreenSpaceOverlay draws over the whole screen, after the 3D scene. WorldSpace draws the
    // tree in the 3D scene (labels over riders): canvas units map to world units through the
    // canvas object's Transform, at its world position and scale, turned to face the camera.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // WorldSpace only: drawn after the rest of the world's canvases with no depth test, so no
    // mesh ever covers it (the player's own label).
    bool overScene = false;

    // Creates a root object with a Canvas (and its RectTransform), laid out for the current screen.
    static Canvas& Create(std::string name = "Canvas");

    // Screen pixels per canvas unit for a screen of `screenPixels`; a screen with no area
    // counts as the reference size.
    static float ScaleFactorFor(Vec2 screenPixels, CanvasScaleMatch match);

    float ScaleFactor() const { return scaleFactor_; }
    Vec2 Size() const { return size_; }
    Vec2 ScreenToCanvas(Vec2 screenPixels) const { return screenPixels / scaleFactor_; }
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor_; }

    RectTransform& rectTransform() const;

    // Follows the engine's screen size; lays the tree out again when it (or `match`) changed.
    void Refresh();

    // The outermost Canvas above (or on) `object`, or nullptr.
    static Canvas* Of(const SceneObject& object);

protected:
    void Awake() override;
    void Update() override;

private:
    friend class UiPointerRouter;

    void Apply(Vec2 screenPixels);

    Vec2 screenSize_{0.0f};
    CanvasScaleMatch appliedMatch_ = CanvasScaleMatch::Width;
    float scaleFactor_ = 1.0f;
    Vec2 size_ = kReferenceSize;
    bool applied_ = false;
    bool badSizeReported_ = false;
    Ref<PointerTarget> pressed_;  // the element that took the current press, until its release
};
