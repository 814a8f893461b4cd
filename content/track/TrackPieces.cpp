/*
 * Turns piece data into scene templates in two stages. Register does the costly work once,
 * building curves, tubes, render meshes, collision meshes and item rides into a BuiltPiece; the
 * template's closure later runs Build, which lays scene objects that point at those results.
 * Rails, tubes, tubeMeshes and floors are matched to data.rails by index, and rides to data.items,
 * so each list must keep the order of its source. The catalogue and the closure both hold the
 * BuiltPiece, so a template still builds after Clear has emptied the catalogue.
 */
#include "content/track/TrackPieces.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "content/templates/TrackObjectTemplates.h"
#include "content/track/TrackItem.h"
#include "content/track/TrackTube.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineCurve.h"
#include "game/level/LevelSegment.h"
#include "game/paint/TubePainter.h"
#include "game/track/LockAvatarRotation.h"
#include "game/track/Turbo.h"

namespace TrackPieces {
namespace {

// What every copy of a piece shares: its data, its rails as curves and the generated tubes.
struct BuiltPiece {
    TrackPieceData data;
    std::vector<SplineCurve> rails;
    std::vector<std::shared_ptr<const TubeMesh>> tubes;
    std::vector<std::shared_ptr<Mesh>> tubeMeshes;  // the same tubes, for drawing
    std::vector<std::shared_ptr<const TriangleMesh>> floors;  // and for riding on
    std::vector<SplineCurve> rides;  // by item: the ride, in the item's space; empty for none
    Vec3 lowest{0.0f};
};

// The transparent comparator std::less<> lets Find look up a string_view without first making a
// std::string.
std::map<std::string, std::shared_ptr<const BuiltPiece>, std::less<>>& Pieces() {
    static std::map<std::string, std::shared_ptr<const BuiltPiece>, std::less<>> pieces;
    return pieces;
}

std::vector<SplinePoint> ToSplinePoints(const std::vector<Vec3>& points) {
    std::vector<SplinePoint> out;
    out.reserve(points.size());
    for (const Vec3 p : points) out.push_back({p});
    return out;
}

// Samples each rail about four times per unit, with at least eight steps: a 10-unit rail gets 40
// steps and 41 samples, both ends included. The search starts from the origin, where rails begin,
// so a flat or climbing piece yields the origin. The result is a sampled point, so the true bottom
// of a dip may lie slightly below it.
Vec3 LowestOf(const std::vector<SplineCurve>& rails) {
    Vec3 lowest(0.0f);
    for (const SplineCurve& rail : rails) {
        const int steps = std::max(8, static_cast<int>(std::ceil(rail.Length() * 4.0f)));
        for (int i = 0; i <= steps; ++i) {
            const Vec3 p = rail.Evaluate(static_cast<float>(i) / static_cast<float>(steps)).position;
            if (p.y < lowest.y) lowest = p;
        }
    }
    return lowest;
}

// Extents follow the marker's axes as PoseOf turns them: x along the rail, y up, z across. Kinds
// that must span the track take the tube's full width, while a coil is one unit wide or narrower
// if the tube is.
Vec3 DefaultSize(TrackItemKind kind, float tubeWidth) {
    switch (kind) {
    case TrackItemKind::Turbo: return Vec3(2.0f, 1.0f, tubeWidth);
    case TrackItemKind::Coil: return Vec3(1.0f, 1.0f, std::min(1.0f, tubeWidth));
    case TrackItemKind::Box: return Vec3(0.8f);
    case TrackItemKind::RotationLock: return Vec3(1.0f, 4.0f, tubeWidth);
    // A lesson must not be hopped over: its volume rises well above any jump.
    case TrackItemKind::Tutorial: return Vec3(1.0f, 20.0f, tubeWidth);
    }
    return Vec3(1.0f);
}

const char* ObjectName(TrackItemKind kind) {
    switch (kind) {
    case TrackItemKind::Turbo: return "Turbo";
    case TrackItemKind::Coil: return "Coil";
    case TrackItemKind::Box: return "Box";
    case TrackItemKind::RotationLock: return "RotationLock";
    case TrackItemKind::Tutorial: return "Tutorial";
    }
    return "Item";
}

// Made on the first call and then shared by every tube of every piece, so a change to it shows on
// all of them.
const std::shared_ptr<Material>& TubeMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(ShaderKind::Tube);
        m->name = "Tube";
        m->cull = CullMode::Off;
        return m;
    }();
    return material;
}

std::shared_ptr<Mesh> ToRenderMesh(const TubeMesh& tube, const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // In parts along the rail, each coarser from afar: the camera pays only for what it sees.
    tube.FillRenderMesh(*mesh);
    return mesh;
}

// The marker becomes the real thing: its component and look, with the piece's tunables.
void DressItem(TrackItem& item) {
    // Reads everything from the item, so BuildItem must fill its fields, and add the ride's Spline
    // if there is one, before calling this.
    SceneObject& marker = item.sceneObject();
    switch (item.kind) {
    case TrackItemKind::Turbo: {
        Turbo& pad = TrackObjectTemplates::BuildTurboPad(marker, item.size);
        pad.boost = item.boost;
        pad.lockRotationTimer = item.lockRotationTimer;
        pad.setSpeed = item.setSpeed;
        pad.spline = item.RideSpline();
        break;
    }
    case TrackItemKind::Coil: TrackObjectTemplates::BuildCoil(marker, item.size); break;
    case TrackItemKind::Box: TrackObjectTemplates::BuildBox(marker, item.size, item.mass); break;
    case TrackItemKind::RotationLock:
        TrackObjectTemplates::BuildLockZone(marker, item.size).lockTime = item.lockTime;
        break;
    case TrackItemKind::Tutorial: TrackObjectTemplates::BuildTutorialTrigger(marker, item.size, item.tutorialText); break;
    }
}

struct ItemPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Needs the rail curves built and data.rail within range, as the index isn't checked here.
// Register uses it to place rides and BuildItem to place markers; both must use the same pose or
// rides would shift away from their pads.
ItemPose PoseOf(const BuiltPiece& piece, const TrackItemData& data) {
    const SplineCurve& rail = piece.rails[static_cast<std::size_t>(data.rail)];
    const float length = rail.Length();
    // Evaluate takes a fraction, so the distance is divided by the length: at 5 on a 20-unit rail
    // gives 0.25. A rail of zero length uses its start instead of dividing by zero.
    const SplineSample s = rail.Evaluate(length > 0.0f ? data.at / length : 0.0f);
    // Right along the rail, up off the floor; +z across is minus the rail's right.
    return {s.position + s.up * data.height - s.right * data.across,
            glm::quat_cast(glm::mat3(s.forward, s.up, glm::cross(s.forward, s.up)))};
}

// The item's ride, authored in the piece's space, as a curve in the space of the item's marker
// (turned to the rail).
SplineCurve RideOf(const TrackItemData& data, const ItemPose& pose) {
    // An item without a ride still returns an empty curve, which keeps rides in step with the
    // items.
    SplineCurve ride;
    if (data.ride.empty()) return ride;
    const Quat toLocal = glm::inverse(pose.rotation);
    std::vector<SplinePoint> points;
    // The position is subtracted before the turn is undone: with an unturned marker at (10, 0, 0),
    // the point (14, 2, 0) becomes (4, 2, 0). The second value is the piece's up, turned the same
    // way, so the ride's up doesn't lean with the rail under the item.
    for (const Vec3 p : data.ride) points.push_back({toLocal * (p - pose.position), toLocal * Vec3(0, 1, 0)});
    ride.SetPoints(std::move(points));
    return ride;
}

void BuildItem(const BuiltPiece& piece, std::size_t index, int number, SceneObject& root) {
    const TrackItemData& data = piece.data.items[index];
    const auto railIndex = static_cast<std::size_t>(data.rail);
    const auto [position, rotation] = PoseOf(piece, data);

    SceneObject& marker = SceneObject::Create(std::string(ObjectName(data.kind)) + " " + std::to_string(number),
                                              &root.transform());
    marker.transform().SetLocalPosition(position);
    marker.transform().SetLocalRotation(rotation);

    TrackItem& item = marker.AddComponent<TrackItem>();
    item.kind = data.kind;
    const Vec3 fallback = DefaultSize(data.kind, piece.data.rails[railIndex].tube.Width());
    // Each component falls back on its own: a turbo of size (3, 0, 0) on a tube 6 wide becomes (3,
    // 1, 6). Negative values fall back too.
    item.size = Vec3(data.size.x > 0.0f ? data.size.x : fallback.x, data.size.y > 0.0f ? data.size.y : fallback.y,
                     data.size.z > 0.0f ? data.size.z : fallback.z);
    item.boost = data.boost;
    item.lockRotationTimer = data.lockRotationTimer;
    item.setSpeed = data.setSpeed;
    item.lockTime = data.lockTime;
    item.mass = data.mass;
    item.tutorialText = data.text;

    // The condition matches the one in RideOf, so an empty curve is never put on a marker.
    if (!data.ride.empty()) marker.AddComponent<Spline>().SetCurve(piece.rides[index]);
    DressItem(item);
}

// Runs once for each copy laid. It generates no geometry, and the meshes it hands out are shared,
// so altering one copy's mesh would alter the others.
void Build(const BuiltPiece& piece, SceneObject& root) {
    LevelSegment& segment = root.AddComponent<LevelSegment>();
    for (std::size_t i = 0; i < piece.data.rails.size(); ++i) {
        const TrackRailData& rail = piece.data.rails[i];
        SceneObject& tubeObject = SceneObject::Create(rail.name, &root.transform());
        tubeObject.SetLayer(kFloorLayer);
        tubeObject.AddComponent<Spline>().SetCurve(piece.rails[i]);
        TrackTube& tube = tubeObject.AddComponent<TrackTube>();
        tube.shape = rail.tube;
        tube.mesh = piece.tubes[i];
        // Seen from inside while riding and from outside in the distance: both faces drawn.
        MeshRenderer& renderer = tubeObject.AddComponent<MeshRenderer>();
        renderer.mesh = piece.tubeMeshes[i];
        renderer.SetSharedMaterial(TubeMaterial());
        tubeObject.AddComponent<MeshCollider>().SetMesh(piece.floors[i]);
        tubeObject.AddComponent<TubePainter>();
    }
    // Dips reach below the rail ends, so the floor slab and the fog go by the marked point.
    SceneObject& lowest = SceneObject::Create("Lowest", &root.transform());
    // The root is the parent, so the point found in the piece's space serves directly as a local
    // position.
    lowest.transform().SetLocalPosition(piece.lowest);
    segment.lowestPointTransform = lowest;

    // Counts each kind separately from 1: a turbo, a box and another turbo become "Turbo 1", "Box
    // 1" and "Turbo 2".
    std::map<TrackItemKind, int> numbers;
    for (std::size_t i = 0; i < piece.data.items.size(); ++i)
        BuildItem(piece, i, ++numbers[piece.data.items[i].kind], root);
}

}  // namespace

// The arc angle is in degrees. Radius 3 over 180 degrees gives an arc of 9.42, which at 0.5 per
// segment rounds to 19; radius 1 over 90 degrees would give 3 and is raised to 8, so small tubes
// stay round.
TubeResolution ResolutionFor(TubeShape shape) {
    const float arcLength = shape.radius * shape.arcAngle * Math::Deg2Rad;
    TubeResolution resolution;
    resolution.ringsPerUnit = kRingsPerUnit;
    resolution.segmentsAround = std::max(8, static_cast<int>(std::lround(arcLength / kArcPerSegment)));
    return resolution;
}

// The order matters: the loop reads the data before it is moved away, and the rides need both the
// finished rails and the moved data, because PoseOf reads the piece.
const Template& Register(TrackPieceData data) {
    auto piece = std::make_shared<BuiltPiece>();
    for (const TrackRailData& rail : data.rails) {
        SplineCurve curve;
        curve.SetPoints(ToSplinePoints(rail.points));
        piece->tubes.push_back(
            std::make_shared<const TubeMesh>(TubeMesh::Build(curve, rail.tube, ResolutionFor(rail.tube))));
        piece->tubeMeshes.push_back(ToRenderMesh(*piece->tubes.back(), data.name + "/" + rail.name));
        // The floor's collision tree is the dearest part of a piece: built in the background now,
        // while the splash screen shows, and shared by every copy the levels lay.
        piece->floors.push_back(TriangleMesh::Create("track piece " + data.name + "/" + rail.name,
                                                     piece->tubes.back()->positions, piece->tubes.back()->indices));
        piece->floors.back()->Prepare();
        // Moved last, since the tube is built from this curve.
        piece->rails.push_back(std::move(curve));
    }
    piece->lowest = LowestOf(piece->rails);
    piece->data = std::move(data);
    for (const TrackItemData& item : piece->data.items) piece->rides.push_back(RideOf(item, PoseOf(*piece, item)));

    // Read from the piece, because the parameter was emptied by the move.
    const std::string name = piece->data.name;
    std::shared_ptr<const BuiltPiece> shared = piece;
    // Replaces an earlier piece of the same name in the catalogue.
    Pieces()[name] = shared;
    TemplateRegistry::Register(Template{name, [shared](SceneObject& root) { Build(*shared, root); }});
    return *TemplateRegistry::Find(name);
}

std::vector<std::string> RegisterAll() {
    const std::filesystem::path folder = Resources::Root() / "Segments";
    std::error_code error;
    // The error_code overload returns false for a missing or unreadable folder instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, error)) {
        Log::Error("track pieces: no folder " + folder.string());
        return {};
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the order of registration and of the returned
    // names repeatable.
    std::sort(files.begin(), files.end());

    std::vector<std::string> names;
    for (const std::string& file : files) {
        auto data = Resources::Load<TrackPieceData>("Segments/" + file);
        if (!data) continue;  // already reported, with the file
        names.push_back(Register(std::move(*data)).name);
    }
    return names;
}

// The pointer refers to data inside the BuiltPiece, so don't keep it past Clear or a new
// registration of that name.
const TrackPieceData* Find(std::string_view name) {
    const auto it = Pieces().find(name);
    return it == Pieces().end() ? nullptr : &it->second->data;
}

void Clear() { Pieces().clear(); }

}  // namespace TrackPieces
