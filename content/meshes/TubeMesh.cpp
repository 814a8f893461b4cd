#include "content/meshes/TubeMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/spline/SplineCurve.h"

float TubeShape::Width() const { return 2.0f * radius * std::sin(0.5f * arcAngle * Math::Deg2Rad); }

float TubeShape::Depth() const { return radius * (1.0f - std::cos(0.5f * arcAngle * Math::Deg2Rad)); }

TubeMesh TubeMesh::Build(const SplineCurve& rail, TubeShape shape, TubeResolution resolution) {
    TubeMesh mesh;
    const float length = rail.Length();
    if (rail.PointCount() < 2 || !(length > 0.0f)) return mesh;

    const int segments = std::max(1, resolution.segmentsAround);
    const float perUnit = std::max(resolution.ringsPerUnit, 1e-3f);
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

    mesh.indices.reserve(static_cast<std::size_t>((mesh.ringCount - 1) * segments * 6));
    for (int ring = 0; ring + 1 < mesh.ringCount; ++ring) {
        for (int k = 0; k < segments; ++k) {
            const auto a = static_cast<std::uint32_t>(mesh.VertexIndex(ring, k));
            const auto b = static_cast<std::uint32_t>(mesh.VertexIndex(ring, k + 1));
            const auto c = static_cast<std::uint32_t>(mesh.VertexIndex(ring + 1, k));
            const auto d = static_cast<std::uint32_t>(mesh.VertexIndex(ring + 1, k + 1));
            // Across the arc (a→b) then along the rail (a→c): the cross product points inward.
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

int TubeMesh::StripRow(float uvY, int rowCount) {
    if (rowCount <= 0) return 0;
    const int row = static_cast<int>(std::floor(uvY * static_cast<float>(rowCount)));
    return std::clamp(row, 0, rowCount - 1);
}
