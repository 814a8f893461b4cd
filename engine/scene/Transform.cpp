/*
 * Keeps a scene object's local pose and its links to parent and children, and derives world values
 * by walking up the parents. Setters write local values and bump the revision; matrices are
 * rebuilt lazily when next asked for, by comparing revisions and stamps. World setters convert
 * into the parent's space and then go through the local ones.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quat q) {
    // Normalised here so that rounding from repeated Rotate calls cannot build up into a
    // quaternion that is no longer a rotation.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

namespace {
std::uint64_t worldStamps = 0;
}

const Mat4& Transform::WorldMatrix() const {
    // This call must come before the parent's stamp is read, since it may renew that stamp. If the
    // parent moved and its stamp went from 5 to 9, the 5 kept here no longer matches and this
    // matrix is rebuilt too.
    const Mat4* parentWorld = parent_ ? &parent_->WorldMatrix() : nullptr;
    const std::uint64_t parentStamp = parent_ ? parent_->worldStamp_ : 0;
    if (worldRevision_ == revision_ && worldParent_ == parent_ && worldParentStamp_ == parentStamp) return world_;
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    world_ = parentWorld ? *parentWorld * local : local;
    worldRevision_ = revision_;
    worldParent_ = parent_;
    worldParentStamp_ = parentStamp;
    worldStamp_ = ++worldStamps;
    return world_;
}

const Mat4& Transform::InverseWorldMatrix() const {
    const Mat4& world = WorldMatrix();
    // Stamps start from 1 and inverseStamp_ from 0, so the first call inverts.
    if (inverseStamp_ != worldStamp_) {
        inverseWorld_ = glm::inverse(world);
        inverseStamp_ = worldStamp_;
    }
    return inverseWorld_;
}

Mat4 Transform::LocalToWorldMatrix() const { return WorldMatrix(); }

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Multiplies axis by axis and ignores rotation between the levels: 2 under a parent of 3 gives 6.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(InverseWorldMatrix() * Vec4(world, 1.0f));
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Math::EulerToQuat(eulerDegrees)); }

// Looks at direct children only; the first match in child order wins.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->sceneObject().name() == childName) return c;
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which also lets SetParent refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values are read before the links change, as they depend on the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * worldRot : worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 6 under a parent of 2 becomes local 3; an axis where the parent has zero
        // scale gets 0 instead of a division by zero.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    Touch();
    owner_.OnParentChanged();
}

// SetParent removes the child from children_, which is what ends the loop.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

std::uint64_t Transform::WorldRevision() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->parent_) sum += t->revision_;
    return sum;
}
