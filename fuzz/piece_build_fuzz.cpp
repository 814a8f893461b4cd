// Building a track piece from its data: any bytes through the JSON parser and the reader, and
// every piece it accepts on to the builder: the tube meshes for drawing and the collision data
// (Bullet's triangle tree). The reader's limits must keep the builder's work bounded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/meshes/TubeMesh.h"
#include "content/track/TrackPieceData.h"
#include "content/track/TrackPieces.h"
#include "engine/core/Log.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/render/Mesh.h"
#include "engine/spline/SplineCurve.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](Log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;  // Resources turns these into one line; the fuzz target for it covers that path
    }
    const auto piece = TrackPieceData::FromJson(json, "Segments/Fuzz");
    if (!piece) return 0;
    double triangles = 0.0;
    for (const TrackRailData& rail : piece->rails) {
        std::vector<SplinePoint> points;
        for (const Vec3 p : rail.points) points.push_back({p});
        SplineCurve curve;
        curve.SetPoints(std::move(points));
        const TubeMesh tube = TubeMesh::Build(curve, rail.tube, TrackPieces::ResolutionFor(rail.tube));
        triangles += tube.TriangleCount();
        Mesh mesh;
        tube.FillRenderMesh(mesh);
        const auto floor = TriangleMesh::Create("fuzz", tube.positions, tube.indices);
        (void)floor->Baked();
    }
    if (triangles > kMaxPieceTriangles) __builtin_trap();  // the reader's limit did not hold
    return 0;
}
