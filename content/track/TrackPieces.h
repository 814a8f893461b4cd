#pragma once
// The catalogue of track pieces: every Segments/*.json under the resource root becomes one
// Template in TemplateRegistry, named as its file. Building a piece makes
//   <name>             LevelSegment; lowestPointTransform is the "Lowest" child
//     <rail name>      one per rail: Spline (the rail), TrackTube (shape and mesh), layer 9
//     Lowest           the lowest point of all rails
//     <Kind> <n>       one per item: TrackItem, and the ride Spline of a turbo pad with a ride
// Tube meshes are generated once, when the piece is registered, and shared by all copies.
#include <string>
#include <string_view>
#include <vector>

#include "content/track/TrackPieceData.h"
#include "engine/scene/Template.h"

namespace TrackPieces {

inline constexpr int kFloorLayer = 9;
// How finely tubes are tessellated: rings per unit of rail, and quads per this much arc.
inline constexpr float kRingsPerUnit = 2.0f;
inline constexpr float kArcPerSegment = 0.5f;

// Loads and registers every piece file; a file that fails to load is reported and skipped.
// Returns the names registered, sorted.
std::vector<std::string> RegisterAll();
// Registers one piece (replacing a template of the same name) and returns its template.
const Template& Register(TrackPieceData data);
// The data of a registered piece, or nullptr.
const TrackPieceData* Find(std::string_view name);
// Forgets the pieces' data (templates stay in TemplateRegistry until it is cleared).
void Clear();

// How a rail with `shape` is tessellated.
TubeResolution ResolutionFor(TubeShape shape);

}  // namespace TrackPieces
