#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>
#include <limits>
#include <span>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BodyImpl.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/Convert.h"
#include "engine/scene/SceneObject.h"

namespace PhysicsDetail {
namespace {

// Solid colliders closer than this start touching (resting contacts hover around zero); once
// touching, they stay so while Bullet keeps any point within kStaySlop. The gap between the two
// keeps bodies that rattle side by side from beginning contact again and again.
constexpr float kTouchSlop = 0.005f;
constexpr float kStaySlop = 0.02f;
// A solid pair whose points vanish survives this many steps without contact before it exits.
constexpr long long kGraceSteps = 3;
constexpr std::uint64_t kNoKey = std::numeric_limits<std::uint64_t>::max();

ColliderImpl* Resolve(const ObjectTag* tag, int index) {
    if (tag->collider) return tag->collider;
    return tag->body ? tag->body->ColliderAt(index) : nullptr;
}

Vec3 StepStartVelocity(const ColliderImpl* c) { return c->body ? ToVec3(c->body->stepStartVelocity) : Vec3(0.0f); }

// Calls `call` on every enabled component of the object while it lives and `valid()` holds;
// for a lasting contact, only on those that take it.
template <class Valid, class Call>
void CallComponents(SceneObject* object, ObjectId id, bool stay, const Valid& valid, const Call& call) {
    for (std::size_t i = 0; ObjectId::IsAlive(id) && valid() && i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (stay && !c->WantsCollisionStay()) continue;
        if (c->isActiveAndEnabled()) call(*c);
    }
}

bool AnyWantsStay(const SceneObject* object) {
    for (const auto& c : object->components())
        if (c->WantsCollisionStay()) return true;
    return false;
}

}  // namespace

ContactTracker::ContactTracker() {
    raw_.reserve(256);
    pairs_.reserve(128);
    next_.reserve(128);
    events_.reserve(128);
    flipped_.reserve(kMaxPoints);
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher, long long step, float dt) {
    raw_.clear();
    std::uint32_t order = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const ObjectTag* tag0 = ObjectTag::Of(m->getBody0());
        const ObjectTag* tag1 = ObjectTag::Of(m->getBody1());
        if (!tag0 || !tag1) continue;
        // Triggers overlap only when the shapes really do.
        const float limit = (tag0->trigger || tag1->trigger) ? 0.0f : kStaySlop;
        const bool solid = !(tag0->trigger || tag1->trigger);
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderImpl* a = Resolve(tag0, pt.m_index0);
            ColliderImpl* b = Resolve(tag1, pt.m_index1);
            if (!a || !b || a == b) continue;
            float separation = pt.getDistance();
            if (separation > limit) {
                // A fast body under continuous detection is stopped by a predictive contact while
                // still apart: it hit if its speed at the step's start would have closed the gap.
                if (!solid) continue;
                const float closing = glm::dot(StepStartVelocity(a) - StepStartVelocity(b), ToVec3(pt.m_normalWorldOnB));
                if (separation + closing * dt > kTouchSlop) continue;
                separation = kTouchSlop;
            }
            ContactPoint cp;
            cp.point = ToVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = ToVec3(pt.m_normalWorldOnB);  // from b toward a
            cp.separation = separation;
            if (a->key > b->key) {
                std::swap(a, b);
                cp.normal = -cp.normal;
            }
            raw_.push_back({(std::uint64_t(a->key) << 32) | b->key, order++, a, b, cp});
        }
    }
    std::sort(raw_.begin(), raw_.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    next_.clear();
    events_.clear();
    std::size_t r = 0, p = 0;
    while (r < raw_.size() || p < pairs_.size()) {
        const std::uint64_t rk = r < raw_.size() ? raw_[r].key : kNoKey;
        const std::uint64_t pk = p < pairs_.size() ? pairs_[p].key : kNoKey;
        if (rk < pk) {
            Pair pair;
            pair.trigger = raw_[r].a->isTrigger() || raw_[r].b->isTrigger();
            r = TakeRun(r, pair);
            pair.lastSeen = step;
            // A solid pair that is only near waits, remembering how fast it was closing in.
            pair.touching = pair.trigger || pair.closest <= kTouchSlop;
            next_.push_back(pair);
            if (pair.touching) events_.push_back({pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, pair});
        } else if (rk == pk) {
            Pair pair = pairs_[p++];
            const Vec3 approach = pair.relativeVelocity;
            r = TakeRun(r, pair);
            pair.lastSeen = step;
            if (pair.touching) {
                if (!pair.trigger) events_.push_back({Kind::CollisionStay, pair});
            } else if (pair.closest <= kTouchSlop) {
                // Bullet stops bodies in the step before they touch: that step's speed is the impact.
                pair.touching = true;
                Event enter{Kind::CollisionEnter, pair};
                enter.pair.relativeVelocity = approach;
                events_.push_back(enter);
            }
            next_.push_back(pair);
        } else {
            Pair pair = pairs_[p++];
            if (!pair.touching) continue;  // was only near
            if (!pair.trigger && step - pair.lastSeen < kGraceSteps) {
                // Lost contact for a step or two: still touching, keep its last contacts.
                next_.push_back(pair);
                events_.push_back({Kind::CollisionStay, pair});
            } else {
                pair.count = 0;
                events_.push_back({pair.trigger ? Kind::TriggerExit : Kind::CollisionExit, pair});
            }
        }
    }
    pairs_.swap(next_);
}

std::size_t ContactTracker::TakeRun(std::size_t begin, Pair& pair) const {
    const RawPoint& first = raw_[begin];
    pair.key = first.key;
    pair.a = first.a;
    pair.b = first.b;
    pair.aId = first.a->owner.Id();
    pair.bId = first.b->owner.Id();
    pair.relativeVelocity = StepStartVelocity(first.b) - StepStartVelocity(first.a);
    pair.count = 0;
    pair.closest = std::numeric_limits<float>::infinity();
    std::size_t end = begin;
    for (; end < raw_.size() && raw_[end].key == first.key; ++end) {
        pair.closest = std::min(pair.closest, raw_[end].point.separation);
        if (pair.count < kMaxPoints) pair.points[static_cast<std::size_t>(pair.count++)] = raw_[end].point;
    }
    return end;
}

void ContactTracker::Deliver() {
    // Index loop over a list nothing below appends to; Forget only touches pairs_.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (!StillValid(events_[i].pair)) continue;
        Send(events_[i], true);
        if (StillValid(events_[i].pair)) Send(events_[i], false);
    }
    events_.clear();
}

bool ContactTracker::StillValid(const Pair& p) const {
    // Ids first: the impl pointers are only safe to read while their colliders live.
    return ObjectId::IsAlive(p.aId) && ObjectId::IsAlive(p.bId) && p.a->world && p.b->world;
}

void ContactTracker::Send(const Event& e, bool fromA) {
    const Pair& p = e.pair;
    ColliderImpl* self = fromA ? p.a : p.b;
    ColliderImpl* other = fromA ? p.b : p.a;
    Collider& me = self->owner;
    Collider& them = other->owner;
    // The collider's own object, then the object of the body it belongs to.
    SceneObject* own = &me.sceneObject();
    SceneObject* bodyObject = self->body ? &self->body->owner.sceneObject() : nullptr;
    const bool stay = e.kind == Kind::CollisionStay;
    // Most components ignore lasting contacts: skip building what none of them reads.
    if (stay && !AnyWantsStay(own) && !(bodyObject && bodyObject != own && AnyWantsStay(bodyObject))) return;

    Collision collision;
    const bool isCollision = e.kind == Kind::CollisionEnter || e.kind == Kind::CollisionStay || e.kind == Kind::CollisionExit;
    if (isCollision) {
        collision.collider = &them;
        collision.sceneObject = &them.sceneObject();
        collision.rigidbody = other->body ? &other->body->owner : nullptr;
        collision.thisCollider = &me;
        collision.relativeVelocity = fromA ? p.relativeVelocity : -p.relativeVelocity;
        const auto count = static_cast<std::size_t>(p.count);
        if (fromA) {
            collision.contacts = std::span<const ContactPoint>(p.points.data(), count);
        } else {
            flipped_.assign(p.points.begin(), p.points.begin() + static_cast<std::ptrdiff_t>(count));
            for (ContactPoint& cp : flipped_) cp.normal = -cp.normal;
            collision.contacts = std::span<const ContactPoint>(flipped_.data(), flipped_.size());
        }
    }

    auto valid = [this, &p] { return StillValid(p); };
    auto call = [&](Component& c) {
        switch (e.kind) {
            case Kind::TriggerEnter: c.OnTriggerEnter(them); break;
            case Kind::TriggerExit: c.OnTriggerExit(them); break;
            case Kind::CollisionEnter: c.OnCollisionEnter(collision); break;
            case Kind::CollisionStay: c.OnCollisionStay(collision); break;
            case Kind::CollisionExit: c.OnCollisionExit(collision); break;
        }
    };
    // Ids are taken before any call: a callback may destroy either object at once.
    const ObjectId ownId = own->Id();
    const ObjectId bodyObjectId = bodyObject ? bodyObject->Id() : ObjectId{};
    CallComponents(own, ownId, stay, valid, call);
    if (bodyObject && bodyObject != own) CallComponents(bodyObject, bodyObjectId, stay, valid, call);
}

void ContactTracker::Forget(const ColliderImpl& c) {
    std::erase_if(pairs_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
}

void ContactTracker::Clear() {
    pairs_.clear();
    events_.clear();
}

}  // namespace PhysicsDetail
