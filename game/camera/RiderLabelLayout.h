#pragma once
// Keeps the riders' labels readable in a crowd. Every label keeps about the same size on the
// screen, within limits, whatever its rider's distance. A bot's label fades out as its rider
// nears the camera, and is hidden while it is behind the camera, off the screen's edges, in the
// band the HUD covers, or over a label already placed: the player's first, then the nearer
// riders' first. The player's label is always shown, drawn above the others by its canvas's
// sorting order. Labels on the ground (the finish multipliers) show only ahead of the player
// and never over the player's label. Runs after the riders' per-frame step, once per frame.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

class Avatar;
class CanvasGroup;
class Image;
class LevelManager;
class RectTransform;
class SceneObject;
class Text;

class RiderLabelLayout final : public Component {
public:
    Ref<Camera> cam;
    Ref<LevelManager> level;
    float labelScale = 0.01f;          // world units per canvas unit at the reference distance
    float referenceDistance = 8.0f;    // depth at which a label has its authored size
    Vec2 scaleLimits{0.35f, 2.2f};     // of the authored size
    float fadeNear = 4.0f;             // depth at which a bot's label is gone
    float fadeFull = 7.0f;             // depth from which it is whole
    float hudBand = 0.2f;              // top fraction of the screen kept clear for the HUD
    float margin = 6.0f;               // pixels between two labels
    float showSpeed = 5.0f;            // opacity per second while a label comes back
    // Ground labels, each a world-space canvas with its opacity group, and how far ahead of
    // the player (in depth) one must stand to show.
    std::vector<Ref<CanvasGroup>> groundLabels;
    float groundLabelLead = 2.0f;

    // What a label covers on the screen, in pixels from the bottom-left; empty when its rider
    // is behind the camera. `box` is the label's content in canvas units around its centre.
    static Rect ScreenRect(const Camera& camera, Vec3 centre, float worldPerCanvasUnit, Rect box);
    // The label's content in canvas units around the canvas's centre: its active texts (by
    // an upper bound of their glyphs' width) and images.
    static Rect ContentBox(const Avatar& rider);
    // The rectangle the layout last gave the rider's label on the screen, and whether it shows.
    Rect LastRect(const Avatar& rider) const;
    bool Shown(const Avatar& rider) const;

protected:
    void LateUpdate() override;

private:
    // The camera as the whole layout sees it, made once a frame.
    struct Screen {
        CameraView view;
        float nearClip = 0.0f;
        float pixelsPerUnitAtOne = 0.0f;  // pixels per world unit at depth 1
    };
    static Screen ScreenOf(const Camera& camera);
    static Rect ScreenRect(const Screen& screen, Vec3 centre, float worldPerCanvasUnit, Rect box);
    void LayOutGroundLabels(const Camera& camera, const Screen& screen, float playerDepth, const Rect* playerRect);

    struct Placed {
        const Avatar* rider;
        Rect rect;
        bool shown;
    };
    // One child of a label canvas that can take room: a text or an image.
    struct Part {
        Ref<SceneObject> object;
        Ref<RectTransform> rect;
        Ref<Text> text;
        Ref<Image> image;
    };
    // A rider's label canvas and its parts, found once: looking them up each frame walks the
    // rider's hierarchy and every component on it.
    struct Labels {
        Ref<const Avatar> rider;
        const Avatar* riderSeen = nullptr;  // the same, unchecked
        Ref<Text> positionText;  // the text the canvas was found from
        Ref<SceneObject> canvas;
        Ref<RectTransform> canvasRect;  // the parts' parent rectangle; none counts as size zero
        bool hasCanvasRect = false;
        Ref<CanvasGroup> group;
        bool hasGroup = false;
        std::size_t children = 0;
        std::vector<Part> parts;
    };
    struct Entry {
        Avatar* rider;
        std::size_t labels;  // in labels_
        float depth;
        std::size_t order;  // among the race's riders: equal depths keep it
        Vec3 at;            // the label canvas's world position
    };
    // False when the rider has no label canvas.
    static bool Find(const Avatar& rider, Labels& out);
    static bool StillHolds(const Labels& labels, const Avatar& rider);
    static Rect ContentBox(const Labels& labels);
    // The index in labels_ of the rider's, or labels_.size() when it has none.
    std::size_t LabelsOf(const Avatar& rider);

    std::vector<Placed> placed_;
    std::vector<Entry> entries_;  // kept between frames, so a frame allocates nothing
    std::vector<Labels> labels_;  // every rider's seen so far
};
