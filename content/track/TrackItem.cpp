/*
 * Translates item kinds to and from the names in piece files through one table, and finds a pad's
 * ride on the marker's own object.
 */
#include "content/track/TrackItem.h"

#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"

namespace {
// A new kind needs a row here; without one it prints as "unknown" and cannot be read from a file.
constexpr struct {
    TrackItemKind kind;
    const char* name;
} kKindNames[] = {
    {TrackItemKind::Turbo, "turbo"},
    {TrackItemKind::Coil, "coil"},
    {TrackItemKind::Box, "box"},
    {TrackItemKind::RotationLock, "rotationLock"},
    {TrackItemKind::Tutorial, "tutorial"},
};
}  // namespace

const char* ToString(TrackItemKind kind) {
    for (const auto& entry : kKindNames)
        if (entry.kind == kind) return entry.name;
    return "unknown";
}

std::optional<TrackItemKind> TrackItemKindFromString(std::string_view name) {
    for (const auto& entry : kKindNames)
        if (name == entry.name) return entry.kind;
    // Matching is exact, so "Turbo" with a capital gives nullopt.
    return std::nullopt;
}

Spline* TrackItem::RideSpline() const { return GetComponent<Spline>(); }
