#pragma once
// Position, rotation and scale of a scene object, with its place in the hierarchy. World values
// are computed from the parent chain on demand (hierarchies here are shallow). Every change bumps
// a revision number so the physics can tell a hand-moved body from one it moved itself.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Local values.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Math::QuatToEuler(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Math::EulerToQuat(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return Math::QuatToEuler(rotation()); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Math::EulerToQuat(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    // The rotation applied to +x, +y, +z.
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    // Turns the object by the shortest arc from world up onto `direction`.
    void SetUp(Vec3 direction) { SetRotation(Math::FromToRotation(Vec3(0, 1, 0), direction)); }
    void SetForward(Vec3 direction) { SetRotation(Math::LookRotation(direction, Vec3(0, 1, 0))); }
    void SetRight(Vec3 direction) { SetRotation(Math::FromToRotation(Vec3(1, 0, 0), direction)); }

    // Points +z at `target` with +y toward `worldUp`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees);  // about local axes

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return InverseWorldMatrix(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    Transform* Find(std::string_view childName) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    // Re-parents; with keepWorld the world pose stays, otherwise the local values stay.
    void SetParent(Transform* newParent, bool keepWorld = true);
    void DetachChildren();
    int GetSiblingIndex() const;

    // Sum of the revisions of this transform and its parents: changes whenever the world pose may.
    std::uint64_t WorldRevision() const;
    std::uint64_t revision() const { return revision_; }

private:
    friend class Engine;
    void Touch() { ++revision_; }
    // The world matrix, kept from the last time it was asked for as long as neither this
    // transform nor any parent changed since: computed the same way, so the same numbers.
    const Mat4& WorldMatrix() const;
    // Its inverse, kept the same way (for the world matrix of the stamp it was made from).
    const Mat4& InverseWorldMatrix() const;

    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t revision_ = 0;
    // What the kept world matrix was made from: this transform's revision, the parent and the
    // parent's stamp. A stamp is drawn from one counter for every transform, so a new parent in
    // a freed one's memory never passes for it.
    mutable Mat4 world_{1.0f};
    mutable std::uint64_t worldRevision_ = ~std::uint64_t{0};
    mutable const Transform* worldParent_ = nullptr;
    mutable std::uint64_t worldParentStamp_ = 0;
    mutable std::uint64_t worldStamp_ = 0;
    mutable Mat4 inverseWorld_{1.0f};
    mutable std::uint64_t inverseStamp_ = 0;  // the world stamp inverseWorld_ was made from
};
