/*
 * Build sweeps an arc along the rail: the rail's length sets the number of rings, each ring gets
 * the same number of vertices across, and AppendStrip joins neighbouring rings into triangles.
 * FillRenderMesh then cuts that surface into parts and, where FarStep finds the rail straight
 * enough, appends coarser triangles that reuse the same vertices. Both rely on vertices and
 * triangles being stored ring by ring. TriangleCountFor repeats Build's ring arithmetic, so the
 * two must change together.
 */
#include "content/meshes/TubeMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/spline/SplineCurve.h"

namespace {

// The two triangles of each quad between rings `from` and `to`, all the way across; the same
// winding as the full surface.
void AppendStrip(const TubeMesh& tube, int from, int to, std::vector<std::uint32_t>& out) {
    for (int k = 0; k + 1 < tube.verticesPerRing; ++k) {
        const auto a = static_cast<std::uint32_t>(tube.VertexIndex(from, k));
        const auto b = static_cast<std::uint32_t>(tube.VertexIndex(from, k + 1));
        const auto c = static_cast<std::uint32_t>(tube.VertexIndex(to, k));
        const auto d = static_cast<std::uint32_t>(tube.VertexIndex(to, k + 1));
        // The quad is split along b–c, and both triangles turn the same way. The rings need not be
        // adjacent, which is how the far copies skip some.
        out.insert(out.end(), {a, b, c, b, d, c});
    }
}

}  // namespace

// The chord of the arc: a radius of 1 gives 2 at 180 degrees and about 1.41 at 90.
float TubeShape::Width() const { return 2.0f * radius * std::sin(0.5f * arcAngle * Math::Deg2Rad); }

// The centre's height less the drop to the rim: a radius of 1 gives 1 at 180 degrees and about
// 0.29 at 90.
float TubeShape::Depth() const { return radius * (1.0f - std::cos(0.5f * arcAngle * Math::Deg2Rad)); }

double TubeMesh::TriangleCountFor(float length, TubeResolution resolution) {
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0.0f)) return 0.0;
    const double segments = std::max(1, resolution.segmentsAround);
    // A length of 10 at 2 rings per unit gives 21 rings, so 20 gaps; with 8 segments that is 320
    // triangles.
    const double rings = std::max(2.0, std::ceil(static_cast<double>(length) * std::max(resolution.ringsPerUnit, 1e-3f)) + 1.0);
    return (rings - 1.0) * segments * 2.0;
}

TubeMesh TubeMesh::Build(const SplineCurve& rail, TubeShape shape, TubeResolution resolution) {
    TubeMesh mesh;
    const float length = rail.Length();
    if (rail.PointCount() < 2 || !(length > 0.0f)) return mesh;

    const int segments = std::max(1, resolution.segmentsAround);
    const float perUnit = std::max(resolution.ringsPerUnit, 1e-3f);
    // Rounding up keeps the spacing no wider than asked. Two rings is the least, as the fraction
    // below divides by ringCount - 1.
    mesh.ringCount = std::max(2, static_cast<int>(std::ceil(length * perUnit)) + 1);
    mesh.verticesPerRing = segments + 1;
    const std::size_t vertexCount = static_cast<std::size_t>(mesh.ringCount * mesh.verticesPerRing);
    mesh.positions.reserve(vertexCount);
    mesh.normals.reserve(vertexCount);
    mesh.uvs.reserve(vertexCount);
    mesh.along.reserve(vertexCount);

    const float halfArc = 0.5f * shape.arcAngle * Math::Deg2Rad;
    for (int ring = 0; ring < mesh.ringCount; ++ring) {
        const float fraction = static_cast<float>(ring) / static_cast<float>(mesh.ringCount - 1);
        const SplineSample s = rail.Evaluate(fraction);
        // One radius above the rail, so the vertex at phi = 0 lands back on the rail itself.
        const Vec3 centre = s.position + s.up * shape.radius;
        for (int k = 0; k <= segments; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(segments);
            // phi = -halfArc is the rim on the rail's right, 0 the bottom of the trough.
            const float phi = -halfArc + u * 2.0f * halfArc;
            const Vec3 outward = -s.up * std::cos(phi) - s.right * std::sin(phi);
            mesh.positions.push_back(centre + outward * shape.radius);
            mesh.normals.push_back(-outward);
            mesh.uvs.emplace_back(u, 1.0f - fraction);
            mesh.along.push_back(fraction);
        }
    }

    // Across the arc (a→b) then along the rail (a→c): the cross product points inward.
    mesh.indices.reserve(static_cast<std::size_t>((mesh.ringCount - 1) * segments * 6));
    // Strips go in ring order because FillRenderMesh finds a part's first index by multiplying its
    // first ring by the indices per gap.
    for (int ring = 0; ring + 1 < mesh.ringCount; ++ring) AppendStrip(mesh, ring, ring + 1, mesh.indices);
    return mesh;
}

// Tries the coarsest step first and settles for the first one that holds; a single vertex out of
// tolerance rejects a step.
int TubeMesh::FarStep(int first, int last) const {
    for (const int step : {4, 2}) {
        bool close = true;
        for (int from = first; close && from < last; from += step) {
            // The last stride is cut short so the part's end ring is always kept: rings 32 to 38
            // at step 4 keep 32, 36 and 38. The neighbouring part starts on that same ring.
            const int to = std::min(from + step, last);
            // Each skipped ring against the straight line between the kept ones.
            for (int ring = from + 1; close && ring < to; ++ring) {
                const float t = static_cast<float>(ring - from) / static_cast<float>(to - from);
                for (int k = 0; close && k < verticesPerRing; ++k) {
                    const Vec3 line = glm::mix(positions[VertexIndex(from, k)], positions[VertexIndex(to, k)], t);
                    close = glm::length(positions[VertexIndex(ring, k)] - line) <= kFarTolerance;
                }
            }
        }
        if (close) return step;
    }
    return 1;
}

void TubeMesh::FillRenderMesh(Mesh& mesh) const {
    mesh.SetVertices(positions);
    mesh.SetNormals(normals);
    mesh.SetUV(uvs);
    std::vector<std::uint32_t> triangles = indices;
    std::vector<MeshPart> parts;
    // Indices in one gap between rings: 8 segments give 48.
    const auto perRing = static_cast<std::uint32_t>((verticesPerRing - 1) * 6);
    // Neighbouring parts share their boundary ring: 40 rings make parts 0–16, 16–32 and 32–39.
    for (int first = 0; first + 1 < ringCount; first += kPartRings) {
        const int last = std::min(first + kPartRings, ringCount - 1);
        MeshPart part;
        part.firstIndex = static_cast<std::uint32_t>(first) * perRing;
        part.indexCount = static_cast<std::uint32_t>(last - first) * perRing;
        const int step = FarStep(first, last);
        // At step 1 a far copy would only repeat the full triangles, so the part's far fields keep
        // their defaults.
        if (step > 1) {
            part.farFirstIndex = static_cast<std::uint32_t>(triangles.size());
            // Must stride exactly as FarStep did, or the tolerance it checked would not apply. A
            // full part at step 4 and 8 segments takes 192 indices in place of 768.
            for (int from = first; from < last; from += step) AppendStrip(*this, from, std::min(from + step, last), triangles);
            part.farIndexCount = static_cast<std::uint32_t>(triangles.size()) - part.farFirstIndex;
        }
        parts.push_back(part);
    }
    mesh.SetTriangles(std::move(triangles));
    mesh.SetParts(std::move(parts));
    mesh.farDistance = kFarDistance;
}

// With 10 rows, 0.35 falls in row 3, while 1.0 computes row 10 and is clamped to 9. An empty strip
// returns early, since clamp needs its upper bound no lower than 0.
int TubeMesh::StripRow(float uvY, int rowCount) {
    if (rowCount <= 0) return 0;
    const int row = static_cast<int>(std::floor(uvY * static_cast<float>(rowCount)));
    return std::clamp(row, 0, rowCount - 1);
}
