/*
 * Makes the game's tweens and hands each one to the current engine's tween engine, which owns and
 * steps it. The factories at the end pick one of the tween kinds defined first. The base class
 * calls Begin once, on the first step, to read the starting state, then Apply at that and every
 * later step to write the state for the progress reached. The transform kinds keep bare references
 * or pointers to a Transform and rely on the base, which checks that the target object is alive
 * before it calls either.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"

namespace {

float Mix(float a, float b, float e) { return a + (b - a) * e; }
Vec3 Mix(Vec3 a, Vec3 b, float e) { return a + (b - a) * e; }
Color Mix(Color a, Color b, float e) { return a + (b - a) * e; }

// A property tween: start from the getter on the first step, write the mix at every step.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(ObjectId target, float duration, std::function<T()> get, std::function<void(T)> set, T to)
        : Tween(target, duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

protected:
    // Runs after any delay has passed, so the mix starts from the value the property has then, not
    // the one it had when the tween was made.
    void Begin() override { from_ = get_(); }
    void Apply(float e, float) override { set_(Mix(from_, to_, e)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{};
    T to_;
};

class RotationTween final : public Tween {
public:
    RotationTween(Transform& t, float duration, Quat to, bool local)
        : Tween(t.sceneObject().Id(), duration), t_(t), to_(to), local_(local) {}

protected:
    void Begin() override { from_ = local_ ? t_.localRotation() : t_.rotation(); }
    void Apply(float e, float) override {
        // A quaternion and its negation are the same rotation, and a negative dot product means
        // the way between the two is longer than 180 degrees. Negating the target then takes the
        // shorter way: from 0 to 270 degrees about one axis turns 90 degrees backwards.
        const Quat q = glm::slerp(from_, glm::dot(from_, to_) < 0.0f ? -to_ : to_, e);
        local_ ? t_.SetLocalRotation(q) : t_.SetRotation(q);
    }

private:
    Transform& t_;
    Quat from_{1, 0, 0, 0};
    Quat to_;
    bool local_;
};

// Mixes the three angles as plain numbers and builds the quaternion only afterwards, so whole
// turns survive: from 0 to 450 degrees, half progress is 225. A quaternion target would hold the
// same rotation as 90 degrees.
class EulerTween final : public Tween {
public:
    EulerTween(Transform& t, float duration, Vec3 to, bool local)
        : Tween(t.sceneObject().Id(), duration), t_(t), to_(to), local_(local) {}

protected:
    void Begin() override { from_ = local_ ? t_.localEulerAngles() : t_.eulerAngles(); }
    void Apply(float e, float) override {
        const Quat q = Math::EulerToQuat(Mix(from_, to_, e));
        local_ ? t_.SetLocalRotation(q) : t_.SetRotation(q);
    }

private:
    Transform& t_;
    Vec3 from_{0.0f};
    Vec3 to_;
    bool local_;
};

class JumpTween final : public Tween {
public:
    // At least one hop is kept, because with a count of 0 the arc below would be zero throughout
    // and the move would be flat.
    JumpTween(Transform& t, float duration, Vec3 to, float height, int jumps, bool local)
        : Tween(t.sceneObject().Id(), duration), t_(t), to_(to), height_(height), jumps_(std::max(1, jumps)),
          local_(local) {}

protected:
    void Begin() override { from_ = local_ ? t_.localPosition() : t_.position(); }
    void Apply(float e, float) override {
        Vec3 p = Mix(from_, to_, e);
        // At the end no hop is added, so the last step writes the plain mix.
        if (e < 1.0f) {
            // Each hop is a parabola: up with out-quad, down with in-quad.
            const float s = e * static_cast<float>(jumps_);
            // The fraction of the current hop that is done. 4u(1 − u) is 0 at both ends of a hop
            // and 1 in its middle: with two hops, e = 0.25 gives u = 0.5 and the full height, and
            // e = 0.5 gives u = 0, back on the line. As e is the eased progress, the ease also
            // shapes the timing of the hops.
            const float u = s - std::floor(s);
            p.y += height_ * 4.0f * u * (1.0f - u);
        }
        local_ ? t_.SetLocalPosition(p) : t_.SetPosition(p);
    }

private:
    Transform& t_;
    Vec3 from_{0.0f};
    Vec3 to_;
    float height_;
    int jumps_;
    bool local_;
};

// The punch as a path of offsets: push, swing back past rest by elasticity, smaller each time,
// then rest. Segment lengths follow the swing sizes, as common tween libraries do. The path is
// walked afresh at each step rather than stored, so a punch needs no memory of its own.
class PunchTween final : public Tween {
public:
    // The last swing always goes to rest, so fewer than two would leave no push at all.
    PunchTween(Transform& t, float duration, Vec3 punch, int vibrato, float elasticity)
        : Tween(t.sceneObject().Id(), duration), t_(t), punch_(punch), swings_(std::max(2, vibrato)),
          elastic_(std::clamp(elasticity, 0.0f, 1.0f)) {}

protected:
    // The scale found at the first step is the rest that the punch returns to.
    void Begin() override { rest_ = t_.localScale(); }
    void Apply(float, float t) override {
        // Punches ignore easing: the swings are the motion.
        const float decay = 1.0f / static_cast<float>(swings_);
        // Swing i has weight 1 − i/n; the n weights sum to (n + 1) / 2.
        const float total = 0.5f * static_cast<float>(swings_ + 1);
        // With 4 swings and elasticity 1 the weights are 1, 0.75, 0.5 and 0.25, total 2.5, so the
        // segments end at 0.4, 0.7, 0.9 and 1, with offsets of 1, −0.75, 0.5 and 0 times the
        // punch. At t = 0.55 the second segment is half done, and the scale is rest plus 0.125
        // times the punch.
        float prevTime = 0.0f;
        float at = 0.0f;
        Vec3 prev(0.0f);
        for (int i = 0; i < swings_; ++i) {
            const float weight = 1.0f - decay * static_cast<float>(i);
            at += weight / total;
            const bool last = i == swings_ - 1;
            // The last end is set to exactly 1, since rounding in the summed weights could leave
            // it a little short.
            const float time = last ? 1.0f : at;
            Vec3 offset(0.0f);
            // Even swings push and odd ones go the other way. An elasticity of 0 makes the odd
            // offsets zero, so the scale comes back to rest without crossing it.
            if (!last) offset = i % 2 == 0 ? punch_ * weight : -punch_ * weight * elastic_;
            if (t <= time) {
                const float span = time - prevTime;
                const float f = span > 0.0f ? (t - prevTime) / span : 1.0f;
                t_.SetLocalScale(rest_ + Mix(prev, offset, f));
                return;
            }
            prevTime = time;
            prev = offset;
        }
        // Progress up to 1 has already returned inside the loop.
        t_.SetLocalScale(rest_);
    }

private:
    Transform& t_;
    Vec3 rest_{1.0f};
    Vec3 punch_;
    int swings_;
    float elastic_;
};

// Looked up at each call, so a tween joins whichever engine is current when it is made.
TweenEngine& Engine_() { return Engine::Current().tweens(); }

// The engine frees a tween at the end of the step in which it completes or is killed, so the
// returned reference is for configuring it right away, not for keeping.
template <class T>
Tween& MakeValue(ObjectId target, float duration, std::function<T()> get, std::function<void(T)> set, T to) {
    return Engine_().Add(std::make_unique<ValueTween<T>>(target, duration, std::move(get), std::move(set), to));
}

ObjectId IdOf(Transform& t) { return t.sceneObject().Id(); }

Tween& Axis(Transform& t, float to, float duration, int axis, bool local) {
    // Captured by value, because the lambdas run long after this call has returned.
    Transform* tr = &t;
    return MakeValue<float>(
        IdOf(t), duration, [tr, axis, local] { return (local ? tr->localPosition() : tr->position())[axis]; },
        [tr, axis, local](float v) {
            // Reads the position afresh and replaces one component, so tweens on other axes can
            // run at the same time without undoing each other.
            Vec3 p = local ? tr->localPosition() : tr->position();
            p[axis] = v;
            local ? tr->SetLocalPosition(p) : tr->SetPosition(p);
        },
        to);
}

Tween& ScaleAxis(Transform& t, float to, float duration, int axis) {
    Transform* tr = &t;
    return MakeValue<float>(
        IdOf(t), duration, [tr, axis] { return tr->localScale()[axis]; },
        [tr, axis](float v) {
            // The other two components are read back at each step, as in Axis.
            Vec3 s = tr->localScale();
            s[axis] = v;
            tr->SetLocalScale(s);
        },
        to);
}
}  // namespace

namespace Tweens {

Tween& Move(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return MakeValue<Vec3>(IdOf(t), duration, [tr] { return tr->position(); }, [tr](Vec3 v) { tr->SetPosition(v); },
                           to);
}
Tween& MoveX(Transform& t, float to, float d) { return Axis(t, to, d, 0, false); }
Tween& MoveY(Transform& t, float to, float d) { return Axis(t, to, d, 1, false); }
Tween& MoveZ(Transform& t, float to, float d) { return Axis(t, to, d, 2, false); }

Tween& LocalMove(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return MakeValue<Vec3>(IdOf(t), duration, [tr] { return tr->localPosition(); },
                           [tr](Vec3 v) { tr->SetLocalPosition(v); }, to);
}
Tween& LocalMoveX(Transform& t, float to, float d) { return Axis(t, to, d, 0, true); }
Tween& LocalMoveY(Transform& t, float to, float d) { return Axis(t, to, d, 1, true); }
Tween& LocalMoveZ(Transform& t, float to, float d) { return Axis(t, to, d, 2, true); }

Tween& Rotate(Transform& t, Vec3 euler, float duration, RotateMode mode) {
    // Only this mode keeps the angles; the other turns them into a quaternion at once, which drops
    // whole turns.
    if (mode == RotateMode::FastBeyond360) return Engine_().Add(std::make_unique<EulerTween>(t, duration, euler, false));
    return Engine_().Add(std::make_unique<RotationTween>(t, duration, Math::EulerToQuat(euler), false));
}
Tween& LocalRotate(Transform& t, Vec3 euler, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360) return Engine_().Add(std::make_unique<EulerTween>(t, duration, euler, true));
    return Engine_().Add(std::make_unique<RotationTween>(t, duration, Math::EulerToQuat(euler), true));
}
Tween& RotateQuaternion(Transform& t, Quat to, float duration) {
    return Engine_().Add(std::make_unique<RotationTween>(t, duration, to, false));
}
Tween& LocalRotateQuaternion(Transform& t, Quat to, float duration) {
    return Engine_().Add(std::make_unique<RotationTween>(t, duration, to, true));
}

Tween& Scale(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return MakeValue<Vec3>(
        IdOf(t), duration, [tr] { return tr->lossyScale(); },
        [tr](Vec3 v) {
            // The parent's scale is read at every step, so the world scale holds even if the
            // parent is scaled meanwhile. A world scale of 3 under a parent of 2 is written as 1.5
            // locally; an axis where the parent is 0 gets 0 instead of a division by zero.
            const Vec3 ps = tr->parent() ? tr->parent()->lossyScale() : Vec3(1.0f);
            tr->SetLocalScale(Vec3(ps.x != 0 ? v.x / ps.x : 0, ps.y != 0 ? v.y / ps.y : 0, ps.z != 0 ? v.z / ps.z : 0));
        },
        to);
}
Tween& LocalScale(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return MakeValue<Vec3>(IdOf(t), duration, [tr] { return tr->localScale(); },
                           [tr](Vec3 v) { tr->SetLocalScale(v); }, to);
}
Tween& LocalScaleX(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 0); }
Tween& LocalScaleY(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 1); }
Tween& LocalScaleZ(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 2); }

Tween& Jump(Transform& t, Vec3 to, float height, int numJumps, float duration) {
    return Engine_().Add(std::make_unique<JumpTween>(t, duration, to, height, numJumps, false));
}
Tween& LocalJump(Transform& t, Vec3 to, float height, int numJumps, float duration) {
    return Engine_().Add(std::make_unique<JumpTween>(t, duration, to, height, numJumps, true));
}

Tween& PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Engine_().Add(std::make_unique<PunchTween>(t, duration, punch, vibrato, elasticity));
}

// The getter just returns the given number, so the start doesn't depend on any property. The
// setter is first called on the first step, not here.
Tween& To(const Object& owner, float from, float to, float duration, std::function<void(float)> setter) {
    return MakeValue<float>(owner.Id(), duration, [from] { return from; }, std::move(setter), to);
}
Tween& To(const Object& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
          float duration) {
    return MakeValue<float>(owner.Id(), duration, std::move(getter), std::move(setter), to);
}
Tween& To(const Object& owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
          float duration) {
    return MakeValue<Vec3>(owner.Id(), duration, std::move(getter), std::move(setter), to);
}
Tween& To(const Object& owner, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
          float duration) {
    return MakeValue<Color>(owner.Id(), duration, std::move(getter), std::move(setter), to);
}

Sequence& NewSequence(const Object* owner) {
    // Without an owner the id is invalid, which the base counts as alive, and killing by target
    // doesn't reach it.
    return Engine_().Add(std::make_unique<Sequence>(owner ? owner->Id() : ObjectId{}));
}

int Kill(const Object& target, bool complete) { return Engine_().Kill(target.Id(), complete); }
// Goes by the object's id, so free-value tweens that name this object as owner stop as well.
int Kill(const Transform& target, bool complete) { return Engine_().Kill(target.sceneObject().Id(), complete); }
bool IsTweening(const Object& target) { return Engine_().IsTweening(target.Id()); }

}  // namespace Tweens
