#pragma once
// A marker for something a track piece carries: a turbo pad, a coil, a falling box, a
// rotation-lock zone or a tutorial trigger. It stands where the piece data puts it, turned so its
// right is along the rail and its up is the rail's up, and keeps the item's tunables until the
// item's own component takes them over. A turbo pad with a ride has its ride Spline on the same
// object.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class Spline;

enum class TrackItemKind { Turbo, Coil, Box, RotationLock, Tutorial };

// The names piece files use: "turbo", "coil", "box", "rotationLock", "tutorial".
const char* ToString(TrackItemKind kind);
std::optional<TrackItemKind> TrackItemKindFromString(std::string_view name);

class TrackItem final : public Component {
public:
    TrackItemKind kind = TrackItemKind::Turbo;
    Vec3 size{1.0f};                 // extent of the trigger volume, or of the box, in local axes
    float boost = 50.0f;             // turbo: push, and speed along the ride
    float lockRotationTimer = 0.2f;  // turbo: seconds of rotation lock
    bool setSpeed = false;           // turbo: direct velocity change instead of an impulse
    float lockTime = 0.2f;           // rotation-lock zone: seconds
    float mass = 1.0f;               // box
    std::string tutorialText;        // tutorial trigger: the message

    // The turbo pad's ride, or nullptr.
    Spline* RideSpline() const;
};
