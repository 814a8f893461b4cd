#pragma once
// The tweens the game makes. Each returns the new tween for chaining; it belongs to the current
// engine's tween engine and plays from now on. Transform tweens target the transform's object, so
// Kill(object) stops them; free-value tweens name the object that owns them and die with it.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

class Transform;
class Object;

enum class RotateMode {
    Fast,           // the shortest way to the target rotation
    FastBeyond360,  // Euler angles interpolated as numbers, so 450° turns once and a quarter
};

namespace Tweens {

Tween& Move(Transform& t, Vec3 to, float duration);
Tween& MoveX(Transform& t, float to, float duration);
Tween& MoveY(Transform& t, float to, float duration);
Tween& MoveZ(Transform& t, float to, float duration);
Tween& LocalMove(Transform& t, Vec3 to, float duration);
Tween& LocalMoveX(Transform& t, float to, float duration);
Tween& LocalMoveY(Transform& t, float to, float duration);
Tween& LocalMoveZ(Transform& t, float to, float duration);

Tween& Rotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween& LocalRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween& RotateQuaternion(Transform& t, Quat to, float duration);
Tween& LocalRotateQuaternion(Transform& t, Quat to, float duration);

// World scale (the lossy scale the object ends with) and local scale.
Tween& Scale(Transform& t, Vec3 to, float duration);
Tween& LocalScale(Transform& t, Vec3 to, float duration);
Tween& LocalScaleX(Transform& t, float to, float duration);
Tween& LocalScaleY(Transform& t, float to, float duration);
Tween& LocalScaleZ(Transform& t, float to, float duration);

// Hops `numJumps` times of `height` while travelling to `to`; ends exactly at `to`.
Tween& Jump(Transform& t, Vec3 to, float height, int numJumps, float duration);
Tween& LocalJump(Transform& t, Vec3 to, float height, int numJumps, float duration);

// Pushes the local scale by `punch` and springs back to where it was, `vibrato` swings in all
// (at least 2), each smaller than the one before;
// each swing back goes `elasticity` times as far past the rest as the push before it went beyond.
Tween& PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// A free value from `from` to `to`, handed to `setter` at every step.
Tween& To(const Object& owner, float from, float to, float duration, std::function<void(float)> setter);
// Any float, Vec3 or Color property through a getter and a setter; starts from the getter's value.
Tween& To(const Object& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
          float duration);
Tween& To(const Object& owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
          float duration);
Tween& To(const Object& owner, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
          float duration);

// An empty sequence owned by `owner` (dies with it), or by nobody.
Sequence& NewSequence(const Object* owner = nullptr);

// Kills the tweens running on `target`; with `complete` they first jump to their end.
int Kill(const Object& target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
bool IsTweening(const Object& target);

}  // namespace Tweens
