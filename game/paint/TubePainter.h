#pragma once
// The paint of one tube piece: a strip texture with five cells per whole unit of the piece's
// centre line, laid along the tube so one cell colours the whole ring there. Riders paint the
// stretch they covered since the last frame and score the cells that changed colour.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Material;
class MeshRenderer;
class Spline;
class Texture2D;

class TubePainter final : public Component {
public:
    static constexpr int kCellsPerUnit = 5;

    int textureSize = 0;  // N, cells along the piece
    Spline* spline = nullptr;
    MeshRenderer* rend = nullptr;
    std::shared_ptr<Texture2D> paintTex;
    bool needsRefresh = false;

    // A rider's last painted point and its track position on the piece it painted. A rider
    // paints from where its previous stroke ended, so keeping it spares one of the two
    // projections per frame.
    struct Stroke {
        ObjectId painter;
        Vec3 point{0.0f};
        float position = 0.0f;
    };

    // Paints the cells between the track positions of two world points; returns how many
    // changed colour.
    int Paint(Vec3 from, Vec3 to, Color color);
    // The same, taking the position of `from` from `last` when it ended there on this piece, and
    // leaving the stroke's end in it.
    int Paint(Vec3 from, Vec3 to, Color color, Stroke& last);

    // Exact colour equality up to float noise, as the strip stores full float channels.
    static bool SameColor(Color a, Color b);
    // The strip row of track index i: row N − 1 − i, with index N folded back onto row 0.
    int RowOf(int index) const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Init();
    int PaintTexture(int from, int to, Color color);

    // Made with the piece, while the level builds, and taken by the first paint: a rider reaching
    // a new piece then allocates nothing in the middle of the race.
    std::shared_ptr<Texture2D> spareStrip_;
    std::shared_ptr<Material> spareMaterial_;
};
