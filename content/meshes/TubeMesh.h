#pragma once
// The geometry of one half-pipe around a rail: positions, normals, texture coordinates and
// triangles, in the rail's own space. The rail is the bottom line of the trough (where a rider
// slides); each ring is an arc of a circle whose centre lies `radius` above the rail along the
// rail's up, spanning `arcAngle` degrees symmetrically about straight down.
//
// Texture coordinates: u runs across the tube, 0 at the rim on the rail's right side to 1 at the
// other rim. Along the rail, `along` is the arc-length fraction (0 at the rail's start, 1 at its
// end) and uv.y = 1 − along. The paint strip has N rows counted from the texture's bottom edge
// and keeps track index i (i = floor(along × N)) in row N − 1 − i, so the start of the rail shows
// the strip's top row and its end the bottom row: sampling uv.y with nearest filtering lands in
// row N − 1 − i exactly. StripRow states that mapping.
//
// Triangles face inward: the front side of (a, b, c), where cross(b − a, c − a) points, is the
// inside of the trough, so riders touch front faces.
//
// For drawing (FillRenderMesh) the tube comes in parts of kPartRings rings, each with its own
// bounds so the renderer skips what the camera cannot see, and each with a coarser copy for far
// away that keeps every second or fourth ring where that strays no more than kFarTolerance
// from the full surface. Rings keep all their vertices, so neighbouring parts of different
// detail still meet without cracks, and the texture coordinates, linear along the rail, come
// out as before.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class Mesh;
class SplineCurve;

struct TubeShape {
    float radius = 1.0f;      // world units
    float arcAngle = 180.0f;  // degrees, (0, 180]: 180 is a true half-pipe

    // Distance between the two rims, across the rail.
    float Width() const;
    // Height of the rims above the rail.
    float Depth() const;
};

struct TubeResolution {
    float ringsPerUnit = 2.0f;  // rings per world unit of rail
    int segmentsAround = 8;     // quads across the arc
};

class TubeMesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // unit, pointing into the trough
    std::vector<Vec2> uvs;
    std::vector<float> along;  // arc-length fraction of each vertex's ring
    std::vector<std::uint32_t> indices;
    int ringCount = 0;
    int verticesPerRing = 0;  // segmentsAround + 1

    static constexpr int kPartRings = 16;
    static constexpr float kFarDistance = 60.0f;   // world units from the eye
    static constexpr float kFarTolerance = 0.05f;  // world units

    // An empty mesh for a rail with fewer than two points or no length.
    static TubeMesh Build(const SplineCurve& rail, TubeShape shape, TubeResolution resolution = {});

    // Positions, normals, uvs, the triangles (`indices`, then the far copies) and the parts into
    // `mesh`. The collider keeps to `indices` alone.
    void FillRenderMesh(Mesh& mesh) const;
    // The ring step (1, 2 or 4) of the far copy of rings first..last.
    int FarStep(int first, int last) const;

    int VertexIndex(int ring, int around) const { return ring * verticesPerRing + around; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // The triangles Build makes for a rail of `length` (in double: the reader asks before
    // building, about rails of any size).
    static double TriangleCountFor(float length, TubeResolution resolution);

    // The strip row (0 = bottom edge) that texture coordinate `uvY` samples with nearest
    // filtering, for a strip of `rowCount` rows; uvY = 1 falls on the top row.
    static int StripRow(float uvY, int rowCount);
};
