#pragma once
// One track piece as data, read from Segments/<name>.json (format in content/README.md): how many
// lanes it is made for, its rails with their tube cross-sections, and the items it carries.
// Rails are control points in the piece's local space; every rail starts at the origin.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/meshes/TubeMesh.h"
#include "content/track/TrackItem.h"
#include "engine/core/Math.h"

// Four-lane pieces are narrow and created once per lane; single-lane pieces are one wide tube.
enum class TrackLanes { Four, Single };
// A launch piece ends on a lip that throws riders into the air; a landing piece catches them.
enum class TrackJump { None, Launch, Landing };

struct TrackRailData {
    std::string name;
    std::vector<Vec3> points;
    TubeShape tube;
};

struct TrackItemData {
    TrackItemKind kind = TrackItemKind::Turbo;
    int rail = 0;          // index of the rail it is placed along
    float at = 0.0f;       // distance along that rail from its start
    float height = 0.0f;   // offset along the rail's up
    float across = 0.0f;   // offset across the rail, toward +z on a rail heading +x
    Vec3 size{0.0f};       // extent; zero components take the kind's default
    float boost = 50.0f;
    float lockRotationTimer = 0.2f;
    bool setSpeed = false;
    float lockTime = 0.2f;
    float mass = 1.0f;
    std::string text;
    std::vector<Vec3> ride;  // turbo only: ride spline points in the piece's space; empty for none
};

// What one piece may ask of the builder. The shipped pieces stay far below (rails up to ~160
// units, tubes up to radius 6, ~14,000 triangles); a file past these would have the collision
// tree build for minutes or run out of memory, and is refused with a message instead.
inline constexpr float kMaxRailLength = 1000.0f;     // units along one rail
inline constexpr float kMaxTubeRadius = 25.0f;       // units
inline constexpr double kMaxPieceTriangles = 100000;  // all rails' tubes together

struct TrackPieceData {
    std::string name;
    std::string description;
    TrackLanes lanes = TrackLanes::Four;
    TrackJump jump = TrackJump::None;
    std::vector<TrackRailData> rails;
    std::vector<TrackItemData> items;

    // Every fault is reported with the file's path and what is wrong, and yields none. The
    // piece's name is the last part of `path` ("Segments/Straight" is "Straight"); a "name" in
    // the file must agree.
    static std::optional<TrackPieceData> FromJson(const nlohmann::json& json, const std::string& path);
};
