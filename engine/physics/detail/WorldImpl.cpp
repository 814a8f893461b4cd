#include "engine/physics/detail/WorldImpl.h"

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BodyImpl.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/ContactCallbacks.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/StepArrays.h"
#include "engine/scene/SceneObject.h"

namespace PhysicsDetail {
namespace {

// Room made before the first level: broadphase pairs, and bodies touching in one island (with
// as many manifolds and four contact points each), well above what a crowd race among boxes
// reaches (about 60 pairs and manifolds, 40 moving bodies, 150 contact points).
constexpr int kPairs = 512;
constexpr int kIslandBodies = 128;
// Pending wake boxes settled at once when this many wait (the list never grows past it).
constexpr std::size_t kWakeBoxes = 512;

// A collider whose object is on its way out (inactive, being destroyed) or that is disabled.
bool Live(const ColliderImpl& c) {
    if (!c.owner.enabled()) return false;
    for (const Transform* t = &c.owner.transform(); t; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        if (!o.activeSelf() || o.IsBeingDestroyed()) return false;
    }
    return true;
}

bool Contains(const std::vector<ColliderImpl*>& list, const ColliderImpl* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

void Erase(std::vector<ColliderImpl*>& list, const ColliderImpl* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

btTransform TransformPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Equal up to the rounding of recomputing a pose from transforms.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < btScalar(1e-10) &&
           btFabs(a.getRotation().dot(b.getRotation())) > btScalar(1) - btScalar(1e-6);
}

}  // namespace

WorldImpl::WorldImpl()
    : dispatcher_(&config_),
      broadphase_(kPairs),
      world_(&dispatcher_, &broadphase_, &solver_, &config_),
      queries_(world_),
      clamp_(world_) {
    world_.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Boxes against single triangles (a query's, or a mesh the box-mesh algorithm leaves to Bullet).
    if (const auto* like = dynamic_cast<const btConvexConvexAlgorithm::CreateFunc*>(
            config_.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE))) {
        boxTriangle_.emplace(*like);
        dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &*boxTriangle_);
    }
    // Riders against the tube: the sphere-triangle test straight on every triangle near them.
    if (SphereMeshAlgorithm::FitsPool(config_.getCollisionAlgorithmPool()->getElementSize())) {
        dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &sphereMesh_);
        dispatcher_.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &meshSphere_);
    }
    // Boxes against the tube: every triangle near them in closed form, four points kept of all.
    if (BoxTriangleMeshAlgorithm::FitsPool(config_.getCollisionAlgorithmPool()->getElementSize())) {
        dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxMesh_);
        dispatcher_.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &meshBox_);
    }
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // Static colliders are placed by hand when they move; only moving objects need new boxes.
    world_.setForceUpdateAllAabbs(false);
    world_.setDebugDrawer(&drawer_);
    layerRows_.fill(PhysicsWorld::AllLayers);
    colliders_.reserve(256);
    leavingScratch_.reserve(64);
    bodies_.reserve(64);
    wakeBoxes_.reserve(kWakeBoxes);
    PresizeStepArrays(world_, kIslandBodies);
    // As new, so the level's races come out as they would without the stand-ins.
    broadphase_.resetPool(&dispatcher_);
}

WorldImpl::~WorldImpl() {
    contacts_.Clear();
    CompactColliders();
    for (ColliderImpl* c : colliders_) {
        RemoveOwnObject(*c);
        c->body = nullptr;
        c->world = nullptr;
    }
    for (BodyImpl* b : bodies_) {
        RemoveFromBullet(*b);
        b->solids.clear();
        b->triggers.clear();
        b->children.clear();
        b->body->setCollisionShape(&b->empty);
        b->compound.reset();
        b->tag.collider = nullptr;
        b->world = nullptr;
        b->active = false;
    }
    ContactCallbacks::Release();
}

// ---- colliders

void WorldImpl::AddCollider(ColliderImpl& c) {
    if (c.world) return;
    c.world = this;
    c.key = nextKey_++;
    c.slot = colliders_.size();
    colliders_.push_back(&c);
    ShapeBuild old;
    c.Rebuild(c.owner.transform().lossyScale(), old);
    Place(c, WantedBody(c));
}

void WorldImpl::RemoveCollider(ColliderImpl& c) {
    if (c.world == this) Unregister(c);
}

void WorldImpl::Unregister(ColliderImpl& c) {
    Detach(c, true);
    colliders_[c.slot] = nullptr;
    ++colliderHoles_;
    c.world = nullptr;
}

void WorldImpl::CompactColliders() {
    if (colliderHoles_ == 0) return;
    std::erase(colliders_, nullptr);
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot = i;
    colliderHoles_ = 0;
}

void WorldImpl::RebuildCollider(ColliderImpl& c, bool endContacts) {
    if (c.world != this) return;
    // The body lets go of the old shape before it is freed at the end of this scope.
    Detach(c, endContacts);
    ShapeBuild old;
    c.Rebuild(c.owner.transform().lossyScale(), old);
    Place(c, WantedBody(c));
}

void WorldImpl::ColliderLayerChanged(ColliderImpl& c) {
    if (c.world == this) Refresh(c);
}

void WorldImpl::Refresh(ColliderImpl& c) {
    if (c.body && Contains(c.body->solids, &c)) {
        BodyImpl& b = *c.body;
        UpdateTag(b);
        if (!b.inWorld) {
            AddToBullet(b);
            return;
        }
        broadphase_.Refilter(b.body->getBroadphaseHandle(), &dispatcher_);
        b.Wake();
    } else if (c.inWorld) {
        WakeSleepersLater(*c.object);
        UpdateTag(c);
        broadphase_.Refilter(c.object->getBroadphaseHandle(), &dispatcher_);
    } else {
        UpdateTag(c);
    }
}

BodyImpl* WorldImpl::FindOwner(const ColliderImpl& c) const {
    for (const Transform* t = &c.owner.transform(); t; t = t->parent()) {
        RigidBody* rb = t->sceneObject().GetComponent<RigidBody>();
        if (rb && rb->impl_->world == this && rb->impl_->active) return rb->impl_.get();
    }
    return nullptr;
}

BodyImpl* WorldImpl::WantedBody(ColliderImpl& c) const {
    BodyImpl* body = FindOwner(c);
    if (body && !c.isTrigger() && !c.owner.CanJoinBody()) {
        if (!c.warnedStatic) {
            Log::Error("MeshCollider on " + c.owner.sceneObject().name() +
                       " cannot move with a RigidBody; it stays static");
            c.warnedStatic = true;
        }
        return nullptr;
    }
    return body;
}

void WorldImpl::Place(ColliderImpl& c, BodyImpl* body, bool rebuildBody) {
    c.body = body;
    if (body) c.localPose = LocalPose(c, *body);
    if (body && !c.isTrigger()) {
        body->solids.push_back(&c);
        if (rebuildBody) ShapeChanged(*body);
    } else {
        if (body) body->triggers.push_back(&c);
        AddOwnObject(c);
    }
    MarkPlaced(c);
}

void WorldImpl::Detach(ColliderImpl& c, bool endContacts) {
    if (BodyImpl* b = c.body) {
        c.body = nullptr;
        if (Contains(b->solids, &c)) {
            Erase(b->solids, &c);
            ShapeChanged(*b);
        } else {
            Erase(b->triggers, &c);
        }
    }
    RemoveOwnObject(c);
    if (endContacts) contacts_.Forget(c);
}

void WorldImpl::AddOwnObject(ColliderImpl& c) {
    if (!c.build.shape) return;  // nothing to collide with
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.build.shape.get());
    o.setUserPointer(&c.tag);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setWorldTransform(c.body ? c.body->pose() * c.localPose : c.WorldPose());
    o.setInterpolationWorldTransform(o.getWorldTransform());
    UpdateTag(c);
    world_.addCollisionObject(&o, 1, -1);
    // Followers move every step; static objects rest until moved by hand (their box is redone then).
    if (c.body) o.forceActivationState(DISABLE_DEACTIVATION);
    else o.forceActivationState(ISLAND_SLEEPING);
    c.inWorld = true;
    if (!c.body) WakeSleepersLater(o);
}

void WorldImpl::RemoveOwnObject(ColliderImpl& c) {
    if (!c.inWorld) return;
    if (!c.body) WakeSleepersLater(*c.object);
    world_.removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void WorldImpl::UpdateTag(ColliderImpl& c) {
    const int layer = c.layer();
    c.tag.collider = &c;
    c.tag.body = c.body;
    c.tag.layerBits = 1u << layer;
    c.tag.collidesWith = layerRows_[static_cast<std::size_t>(layer)];
    c.tag.trigger = c.isTrigger();
    c.tag.dynamic = false;
}

void WorldImpl::UpdateTag(BodyImpl& b) {
    b.tag.body = &b;
    b.tag.layerBits = 0;
    b.tag.collidesWith = 0;
    for (const ColliderImpl* c : b.children) {
        const int layer = c->layer();
        b.tag.layerBits |= 1u << layer;
        b.tag.collidesWith |= layerRows_[static_cast<std::size_t>(layer)];
    }
    b.tag.trigger = false;
    b.tag.dynamic = !b.owner.isKinematic();
}

void WorldImpl::MarkPlaced(ColliderImpl& c) { c.seenRevision = PlacedRevision(c); }

std::uint64_t WorldImpl::PlacedRevision(const ColliderImpl& c) const {
    // A collider on a body only moves by itself when something between it and the body does.
    const std::uint64_t own = c.owner.transform().WorldRevision();
    return c.body ? own - c.body->owner.transform().WorldRevision() : own;
}

btTransform WorldImpl::LocalPose(const ColliderImpl& c, const BodyImpl& b) const {
    return TransformPose(b.owner.transform()).inverse() * c.WorldPose();
}

// ---- bodies

void WorldImpl::AddBody(BodyImpl& b) {
    if (b.world) return;
    b.world = this;
    b.active = true;
    bodies_.push_back(&b);
    b.body->setCenterOfMassTransform(TransformPose(b.owner.transform()));
    b.hasMove = false;
    MarkPlaced(b);

    // Colliders at or below that now belong to this body rather than to one above or to none.
    const Transform& root = b.owner.transform();
    CompactColliders();
    std::vector<ColliderImpl*> joining;
    for (ColliderImpl* c : colliders_)
        if (c->owner.transform().IsChildOf(root) && WantedBody(*c) == &b && c->body != &b) joining.push_back(c);
    for (ColliderImpl* c : joining) {
        Detach(*c, true);
        Place(*c, &b, false);
    }
    ShapeChanged(b);
    FollowBody(b);
}

void WorldImpl::RemoveBody(BodyImpl& b) {
    if (b.world != this) return;
    RemoveFromBullet(b);
    b.active = false;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());

    std::vector<ColliderImpl*> leaving = std::move(leavingScratch_);
    leaving.assign(b.solids.begin(), b.solids.end());
    leaving.insert(leaving.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderImpl* c : leaving) {
        c->body = nullptr;
        RemoveOwnObject(*c);
        contacts_.Forget(*c);
    }
    b.solids.clear();
    b.triggers.clear();
    b.Rebuild();
    b.world = nullptr;
    // What stays in the scene moves to the next body up, or becomes static.
    std::sort(leaving.begin(), leaving.end(), [](const ColliderImpl* x, const ColliderImpl* y) { return x->key < y->key; });
    for (ColliderImpl* c : leaving) {
        if (Live(*c)) Place(*c, WantedBody(*c));
        else Unregister(*c);
    }
    leavingScratch_ = std::move(leaving);
}

void WorldImpl::RebuildBody(BodyImpl& b) {
    if (b.world != this) return;
    const bool was = b.inWorld;
    if (was) RemoveFromBullet(b);
    b.ApplyMass();
    b.hasMove = false;
    UpdateTag(b);
    if (was) AddToBullet(b);
}

void WorldImpl::ShapeChanged(BodyImpl& b) {
    if (b.inWorld) RemoveFromBullet(b);
    b.Rebuild();
    UpdateTag(b);
    // A body whose object is going loses its colliders one by one: it would only be put back
    // (a new broadphase entry) to be taken out again when its own component goes.
    if (b.active && !b.owner.sceneObject().IsBeingDestroyed()) AddToBullet(b);
}

void WorldImpl::AddToBullet(BodyImpl& b) {
    if (b.inWorld) return;
    world_.addRigidBody(b.body.get(), 1, -1);
    b.ApplyGravity(world_.getGravity());
    b.ApplySleep();
    b.Wake();
    b.inWorld = true;
}

void WorldImpl::RemoveFromBullet(BodyImpl& b) {
    if (!b.inWorld) return;
    // A body whose object is going is never read again: its pending wakes do not matter.
    if (!b.owner.sceneObject().IsBeingDestroyed()) SettleWakes(b);
    world_.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void WorldImpl::MoveBody(BodyImpl& b, Vec3 position, Quat rotation, bool sweep) {
    const btTransform pose = ToBt(position, glm::normalize(rotation));
    SettleWakes(b);
    if (sweep && b.owner.isKinematic() && b.inWorld) {
        b.moveTarget = pose;
        b.hasMove = true;
        return;
    }
    b.hasMove = false;
    b.body->setCenterOfMassTransform(pose);  // keeps the velocity
    if (b.inWorld) world_.updateSingleAabb(b.body.get());
    WriteTransform(b);
    MarkPlaced(b);
    FollowBody(b);
}

void WorldImpl::WakeSleepersAround(const btCollisionObject& o) {
    // Bullet wakes a body only for moving neighbours; a static collider appearing, moving or
    // going away under a sleeping body must wake it too. Few bodies sleep at once: a plain scan.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    for (BodyImpl* b : bodies_) {
        if (!b->inWorld || b->body->getActivationState() != ISLAND_SLEEPING) continue;
        btVector3 bodyLo, bodyHi;
        b->body->getAabb(bodyLo, bodyHi);
        if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi)) b->Wake();
    }
}

void WorldImpl::WakeSleepersLater(const btCollisionObject& o) {
    // Settled before anything reads or changes a body's sleep, moves a sleeping body or steps:
    // the same bodies wake as if each were looked at now, and bodies that go first never are.
    if (wakeBoxes_.size() == kWakeBoxes) SettleWakes();
    WakeBox& box = wakeBoxes_.emplace_back();
    o.getCollisionShape()->getAabb(o.getWorldTransform(), box.lo, box.hi);
}

void WorldImpl::SettleWakes(BodyImpl& b) {
    if (wakeBoxes_.empty()) return;
    if (b.wakeRound != wakeRound_) {
        b.wakeRound = wakeRound_;
        b.wakeChecked = 0;
    }
    if (b.wakeChecked == wakeBoxes_.size()) return;
    // An awake body, or one out of the world (woken when it comes back), stays as it is.
    if (b.inWorld && b.body->getActivationState() == ISLAND_SLEEPING) {
        btVector3 lo, hi;
        b.body->getAabb(lo, hi);
        for (std::size_t i = b.wakeChecked; i < wakeBoxes_.size(); ++i) {
            if (TestAabbAgainstAabb2(wakeBoxes_[i].lo, wakeBoxes_[i].hi, lo, hi)) {
                b.Wake();
                break;
            }
        }
    }
    b.wakeChecked = wakeBoxes_.size();
}

void WorldImpl::SettleWakes() {
    if (wakeBoxes_.empty()) return;
    for (BodyImpl* b : bodies_) SettleWakes(*b);
    wakeBoxes_.clear();
    ++wakeRound_;
}

void WorldImpl::WriteTransform(BodyImpl& b) {
    const btTransform& pose = b.body->getWorldTransform();
    b.owner.transform().SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
}

void WorldImpl::MarkPlaced(BodyImpl& b) { b.seenRevision = b.owner.transform().WorldRevision(); }

void WorldImpl::FollowBody(BodyImpl& b) {
    for (ColliderImpl* t : b.triggers) {
        if (!t->inWorld) continue;
        t->object->setWorldTransform(b.pose() * t->localPose);
        world_.updateSingleAabb(t->object.get());
    }
}

// ---- world settings

void WorldImpl::SetGravity(const btVector3& g) {
    SettleWakes();
    world_.setGravity(g);
    for (BodyImpl* b : bodies_) {
        b->ApplyGravity(g);
        b->Wake();
    }
}

void WorldImpl::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= PhysicsWorld::LayerCount || b >= PhysicsWorld::LayerCount) {
        Log::Error("SetLayerCollision: layers must be 0-31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto& rowA = layerRows_[static_cast<std::size_t>(a)];
    auto& rowB = layerRows_[static_cast<std::size_t>(b)];
    const std::uint32_t oldA = rowA, oldB = rowB;
    if (collide) {
        rowA |= 1u << b;
        rowB |= 1u << a;
    } else {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    }
    if (rowA != oldA || rowB != oldB) RefreshAllPairs();
}

void WorldImpl::RefreshAllPairs() {
    CompactColliders();
    for (BodyImpl* b : bodies_) {
        if (b->inWorld) RemoveFromBullet(*b);
        UpdateTag(*b);
        AddToBullet(*b);
    }
    for (ColliderImpl* c : colliders_) {
        if (!c->inWorld) continue;
        RemoveOwnObject(*c);
        AddOwnObject(*c);
    }
}

void WorldImpl::DebugDraw() {
    if (!drawer_.HasSink()) return;
    SettleWakes();  // the drawing shows which bodies sleep
    world_.debugDrawWorld();
}

// ---- the step

void WorldImpl::Step(float dt, long long step) {
    ContactCallbacks::Claim();
    SettleWakes();
    CompactColliders();
    KeepSleepersInMovingSet();
    ReadMovedBodies();
    ReadMovedColliders();
    ApplyForces(dt);
    world_.stepSimulation(dt, 0, dt);
    ClampFastMotion();
    WriteBodies(dt);
    contacts_.Collect(dispatcher_, step, dt);
    // Now, while every manifold still belongs to a live body: between steps objects may be
    // destroyed, and the stale predictive manifolds of fast bodies must never be read.
    ForgetRollingContacts();
    contacts_.Deliver();
}

void WorldImpl::ForgetRollingContacts() {
    // A ball's old points on a mesh turn with it as it rolls and push it off the surface from
    // where it no longer touches; each step finds its contacts afresh instead.
    // A sleeping ball is not stepped: its points are kept, as its contacts are.
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        const int t0 = m->getBody0()->getCollisionShape()->getShapeType();
        const int t1 = m->getBody1()->getCollisionShape()->getShapeType();
        if ((t0 == SPHERE_SHAPE_PROXYTYPE && t1 == TRIANGLE_MESH_SHAPE_PROXYTYPE) ||
            (t1 == SPHERE_SHAPE_PROXYTYPE && t0 == TRIANGLE_MESH_SHAPE_PROXYTYPE))
            m->clearManifold();
    }
}

void WorldImpl::KeepSleepersInMovingSet() {
    for (BodyImpl* b : bodies_)
        if (b->inWorld && !b->body->isActive()) broadphase_.KeepMoving(b->body->getBroadphaseHandle(), &dispatcher_);
}

void WorldImpl::ReadMovedBodies() {
    for (BodyImpl* b : bodies_) {
        if (!b->inWorld) continue;
        const Transform& t = b->owner.transform();
        const std::uint64_t revision = t.WorldRevision();
        if (revision != b->seenRevision) {
            b->handMoved = true;
            b->Wake();
            b->seenRevision = revision;
            const btTransform pose = TransformPose(t);
            if (b->owner.isKinematic()) {
                b->moveTarget = pose;
                b->hasMove = true;
            } else {
                b->hasMove = false;
                b->body->setCenterOfMassTransform(pose);
            }
        }
        if (b->hasMove) {
            // Bullet gives a kinematic body the velocity that carries it from the last pose here.
            b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
            b->body->setWorldTransform(b->moveTarget);
            b->hasMove = false;
        }
    }
}

void WorldImpl::ReadMovedColliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderImpl& c = *colliders_[i];
        const bool moved = PlacedRevision(c) != c.seenRevision;
        if (!moved && !(c.body && c.body->handMoved)) continue;
        // A re-parenting shows up as a move too: the collider may belong elsewhere now.
        BodyImpl* wanted = WantedBody(c);
        const Vec3 scale = c.owner.transform().lossyScale();
        if (wanted == c.body && scale != c.seenScale && c.inWorld && c.owner.RescaleShape(c.build, scale)) {
            // A collider of its own (static or a trigger) stretched in place: the same object
            // in the broadphase, only its pose and box redone.
            c.seenScale = scale;
            WakeSleepersAround(*c.object);
            c.object->setWorldTransform(c.body ? c.body->pose() * LocalPose(c, *c.body) : c.WorldPose());
            if (c.body) c.localPose = LocalPose(c, *c.body);
            world_.updateSingleAabb(c.object.get());
            WakeSleepersAround(*c.object);
        } else if (wanted != c.body || scale != c.seenScale) {
            RebuildCollider(c, wanted != c.body);
        } else if (c.body && Contains(c.body->solids, &c)) {
            BodyImpl& b = *c.body;
            const btTransform before = c.localPose;
            c.localPose = LocalPose(c, b);
            const auto child = std::find(b.children.begin(), b.children.end(), &c);
            if (SamePose(before, c.localPose))
                ;  // only the body was moved: its shape is as it was
            else if (b.compound && child != b.children.end())
                b.compound->updateChildTransform(static_cast<int>(child - b.children.begin()), c.localPose);
            else
                ShapeChanged(b);
        } else if (c.body) {
            c.localPose = LocalPose(c, *c.body);
        } else if (c.inWorld) {
            WakeSleepersAround(*c.object);
            c.object->setWorldTransform(c.WorldPose());
            world_.updateSingleAabb(c.object.get());
            WakeSleepersAround(*c.object);
        }
        MarkPlaced(c);
    }
    for (BodyImpl* b : bodies_) {
        if (b->handMoved) FollowBody(*b);
        b->handMoved = false;
    }
}

void WorldImpl::ApplyForces(float dt) {
    for (BodyImpl* b : bodies_) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        b->stepStartVelocity = body.getLinearVelocity();
        b->stepStartOrigin = body.getWorldTransform().getOrigin();
        if (!b->owner.isKinematic()) {
            const Vec3 force = b->force + b->acceleration * b->owner.mass();
            if (force != Vec3(0.0f)) body.applyCentralForce(ToBt(force));
            if (b->torque != Vec3(0.0f)) body.applyTorque(ToBt(b->torque));
            if (b->angularAcceleration != Vec3(0.0f))
                body.setAngularVelocity(body.getAngularVelocity() +
                                        ToBt(b->angularAcceleration * dt) * body.getAngularFactor());
        }
        b->force = b->acceleration = b->torque = b->angularAcceleration = Vec3(0.0f);
    }
}

void WorldImpl::ClampFastMotion() {
    for (BodyImpl* b : bodies_) {
        if (!b->inWorld || b->sweepRadius <= 0 || b->owner.isKinematic()) continue;
        btRigidBody& body = *b->body;
        btTransform pose = body.getWorldTransform();
        const btVector3 motion = pose.getOrigin() - b->stepStartOrigin;
        const btScalar length2 = motion.length2();
        if (length2 <= b->sweepThreshold * b->sweepThreshold) continue;
        const btScalar length = btSqrt(length2);
        const btVector3 direction = motion / length;
        btVector3 normal(0, 0, 0);
        const btScalar free = clamp_.FreeDistance(b->stepStartOrigin, direction, length, b->sweepRadius,
                                                  b->tag.layerBits, b->tag.collidesWith, normal);
        if (free >= length) continue;
        // Stopped where it first touches, without its speed into the surface, as a contact would
        // have taken it (sliding on, it is not stopped again); the next step's contact does the rest.
        pose.setOrigin(b->stepStartOrigin + direction * free);
        const btVector3 velocity = body.getLinearVelocity();
        const btScalar into = velocity.dot(normal);
        if (into < 0) body.setLinearVelocity((velocity - normal * into) * body.getLinearFactor());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        world_.updateSingleAabb(&body);
    }
}

void WorldImpl::WriteBodies(float dt) {
    for (BodyImpl* b : bodies_) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        if (!b->owner.isKinematic()) {
            const btScalar linear = btScalar(1) / (btScalar(1) + b->owner.drag() * dt);
            const btScalar angular = btScalar(1) / (btScalar(1) + b->owner.angularDrag() * dt);
            body.setLinearVelocity(body.getLinearVelocity() * linear * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() * angular * body.getAngularFactor());
        }
        WriteTransform(*b);
        MarkPlaced(*b);
        FollowBody(*b);
    }
}

}  // namespace PhysicsDetail
