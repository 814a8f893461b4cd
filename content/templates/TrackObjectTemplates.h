#pragma once
// Object templates of what the track carries: the coin the level loader lays in rows, turbo pads
// (plain, or with a ride that carries riders through the air), coils, falling boxes,
// rotation-lock zones and the tutorial's lesson volumes, registered in TemplateRegistry under the names below. The builders take
// the sizes and tunables a track piece gives its items, so a piece can dress its own item markers.
//
// Trigger volumes stand on their object's origin (the floor under the item) and rise along its
// up; they sit on the "Ignore Raycast" layer, so the coin rays that look for the floor pass
// through them. Boxes are centred on their origin.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/spline/SplineCurve.h"

class Box;
class Coil;
class Coin;
class LockAvatarRotation;
class SceneObject;
class Spline;
class Turbo;
class TutorialTrigger;

namespace TrackObjectTemplates {

inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kTurboPad = "TurboPad";
inline constexpr const char* kTurboPadSpline = "TurboPadSpline";
inline constexpr const char* kCoil = "Coil";
inline constexpr const char* kBox = "Box";
inline constexpr const char* kLockZone = "LockZone";

// Sizes for a four-lane tube (1.7 wide); single-lane pieces pass their own.
inline constexpr Vec3 kTurboPadSize{2.0f, 1.0f, 1.7f};
inline constexpr Vec3 kCoilSize{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 kBoxSize{0.8f, 0.8f, 0.8f};
inline constexpr Vec3 kLockZoneSize{1.0f, 4.0f, 1.7f};

// Registers the six templates, replacing any of the same names.
void RegisterAll();

// root: trigger sphere and Coin; "Visual": the spinning coin; "PickupBurst": the sparkle.
Coin& BuildCoin(SceneObject& root);
// root: trigger box and Turbo; "Plate" and "Arrows", arrows that scroll toward the push.
Turbo& BuildTurboPad(SceneObject& root, Vec3 size = kTurboPadSize);
// Gives the pad a ride through `points` (in the pad's local space). The rider rides one unit to
// the left of the curve (minus its right), so a ride heading +x is drawn one unit toward −z.
Spline& AddRide(Turbo& pad, std::vector<SplinePoint> points);
// The default ride of the "TurboPadSpline" template: a hop of about 24 units along the pad.
std::vector<SplinePoint> DefaultRide();
// root: trigger box and Coil; "Spring": the coil, standing on the origin so it stretches upward.
Coil& BuildCoil(SceneObject& root, Vec3 size = kCoilSize);
// root: box collider, rigid body of `mass` and Box; "Visual": the crate.
Box& BuildBox(SceneObject& root, Vec3 size = kBoxSize, float mass = 1.0f);
// root: trigger box and LockAvatarRotation; "DebugVolume": a see-through box in development builds.
LockAvatarRotation& BuildLockZone(SceneObject& root, Vec3 size = kLockZoneSize);
// root: trigger box and TutorialTrigger with its lesson; nothing to see, the lesson is the screen.
TutorialTrigger& BuildTutorialTrigger(SceneObject& root, Vec3 size, const std::string& text);

}  // namespace TrackObjectTemplates
