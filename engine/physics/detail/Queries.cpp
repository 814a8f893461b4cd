/*
 * Answers ray, swept-sphere and overlap queries against a Bullet world in terms of engine
 * colliders. A cast checks its arguments, turns direction and distance into an end point and walks
 * the broadphase; its callback keeps the nearest accepted hit as a fraction of that distance,
 * which becomes a distance again at the end. Filtering happens twice: per object before its shape
 * is tested, then per collider once the hit tells which child of a compound was struck. Overlaps
 * go through Bullet's contact test instead and list each collider once.
 */
#include "engine/physics/detail/Queries.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BodyImpl.h"
#include "engine/physics/detail/BroadphaseWalk.h"
#include "engine/physics/detail/ColliderImpl.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/SphereSweep.h"

namespace PhysicsDetail {
namespace {

// Far enough for any level, near enough for float maths along the ray.
constexpr float kMaxQueryDistance = 100000.0f;
// A ray whose box is at most this wide across its longest side takes the box walk.
constexpr btScalar kSlimRay = 2.0f;

struct Filter {
    std::uint32_t mask;
    QueryTriggers triggers;

    // A compound's bits cover all its colliders, so an object can pass here and its struck child
    // still be refused: with children on layers 2 and 5 and a mask of layer 5 alone, the object
    // passes and the overload below turns the layer 2 child away. Objects without a tag are never
    // hit.
    bool Accepts(const btBroadphaseProxy* proxy) const {
        const ObjectTag* tag = ObjectTag::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag || (tag->layerBits & mask) == 0) return false;
        return !(tag->trigger && triggers == QueryTriggers::Ignore);
    }
    bool Accepts(const ColliderImpl* c) const {
        // The layer must lie in 0 to 31 for the shift; layer 3 gives 8, which a mask of 12
        // accepts.
        if (!c || ((1u << c->layer()) & mask) == 0) return false;
        return !(c->isTrigger() && triggers == QueryTriggers::Ignore);
    }
};

// The collider a query hit: the object's own, or the compound child Bullet names by index.
const ColliderImpl* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
                                int& triangle) {
    triangle = -1;
    const ObjectTag* tag = ObjectTag::Of(object);
    if (!tag) return nullptr;
    if (const ColliderImpl* c = tag->collider) {
        // `sourceTriangle` turns the built mesh's triangle number into the source's: with {0, 2,
        // 5}, index 1 gives 2. An index outside the table leaves -1.
        if (info && c->build.mesh) {
            const auto& source = c->build.mesh->sourceTriangle;
            if (info->m_triangleIndex >= 0 && static_cast<std::size_t>(info->m_triangleIndex) < source.size())
                triangle = source[static_cast<std::size_t>(info->m_triangleIndex)];
        }
        return c;
    }
    // For a compound the same field carries the child's index, not a triangle's, so `triangle`
    // stays -1.
    return (tag->body && info) ? tag->body->ColliderAt(info->m_triangleIndex) : nullptr;
}

RaycastHit MakeHit(const ColliderImpl& c, Vec3 point, btVector3 normal, float distance, int triangle) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = Math::SafeNormalize(ToVec3(normal));
    hit.distance = distance;
    hit.collider = &c.owner;
    hit.rigidbody = c.body ? &c.body->owner : nullptr;
    hit.triangleIndex = triangle;
    return hit;
}

// Two colliders hit at exactly the same distance: the lower key wins, so the answer never
// depends on the broadphase's order (memory addresses) and runs repeat across builds.
bool LosesTie(const ColliderImpl* best, btScalar bestFraction, btScalar fraction, const ColliderImpl* c) {
    // With keys 4 and 9 at one fraction, 9 is refused while 4 is held, and 4 replaces 9 when it
    // comes second. The same collider may report again at that fraction, which refreshes its
    // normal and triangle.
    return best != nullptr && c != best && fraction == bestFraction && c->key > best->key;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    explicit RayCallback(Filter f) : filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Only a strictly farther hit is dropped here; an equal one goes on to the tie rule.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        int triangle = -1;
        const ColliderImpl* c = HitCollider(r.m_collisionObject, r.m_localShapeInfo, triangle);
        // A refused collider hands back the old fraction, so it doesn't shorten the ray and hide
        // what lies behind it.
        if (!filter.Accepts(c)) return m_closestHitFraction;
        if (LosesTie(hit, m_closestHitFraction, r.m_hitFraction, c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit = c;
        hitTriangle = triangle;
        return r.m_hitFraction;
    }

    Filter filter;
    const ColliderImpl* hit = nullptr;
    btVector3 normal{0, 0, 0};
    int hitTriangle = -1;
};

// Follows the same rules as RayCallback but also stores the touch point, since the fraction alone
// gives only where the sphere's centre stopped.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(Filter f) : filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        int triangle = -1;
        const ColliderImpl* c = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo, triangle);
        if (!filter.Accepts(c)) return m_closestHitFraction;
        if (LosesTie(hit, m_closestHitFraction, r.m_hitFraction, c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // Bullet reports the sweep's hit point in world space here
        hit = c;
        hitTriangle = triangle;
        return r.m_hitFraction;
    }

    Filter filter;
    const ColliderImpl* hit = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int hitTriangle = -1;
};

// The objects whose boxes a ray's box overlaps, each tested as Bullet's own ray walk would.
struct RayCandidates final : btBroadphaseAabbCallback {
    RayCandidates(RayCallback& result, const btTransform& from, const btTransform& to)
        : result(result), from(from), to(to) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // rayTestSingle doesn't consult the filter before testing the shape, so it is asked here.
        if (result.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                            result);
        return true;
    }

    RayCallback& result;
    const btTransform& from;
    const btTransform& to;
};

// Whether a ray's box is slim enough for the box walk to cull as well as the ray walk: the ray
// runs near one axis, or it is short.
bool SlimBox(const btVector3& lo, const btVector3& hi) {
    const btVector3 size = hi - lo;
    // A ray spanning 100 by 1.5 by 0.5 has a second side of 1.5 and takes the box walk; one
    // spanning 10 by 10 by 0 has 10 and doesn't. A ray no longer than 2 passes in any direction,
    // as no side can exceed its length.
    const int longest = size.maxAxis();
    btScalar second = 0;
    for (int i = 0; i < 3; ++i)
        if (i != longest) second = std::max(second, size[i]);
    return second <= kSlimRay;
}

// Visits the objects whose boxes the swept sphere crosses. Meshes take the closed-form sphere
// sweep; everything else goes through Bullet's own convex cast.
struct SweepCandidates final : btBroadphaseAabbCallback {
    // `length` must be above 0 and match the distance between the two poses, since dividing by it
    // gives the unit direction. The poses are held by reference and must outlive the walk.
    SweepCandidates(SweepCallback& result, const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                    btScalar length)
        : result(result), sphere(sphere), from(from), to(to), length(length),
          direction((to.getOrigin() - from.getOrigin()) / length) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction <= btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            btCollisionWorld::objectQuerySingle(&sphere, from, to, object, shape, object->getWorldTransform(), result, 0);
            return true;
        }
        // The sweep runs in the mesh's own space. The pose only rotates and moves, so distances
        // along the sweep are the same in both spaces.
        const btTransform& pose = object->getWorldTransform();
        const btTransform toLocal = pose.inverse();
        SphereSweepHit hit;
        // The sweep measures distance while the callback keeps fractions: over a length of 10 with
        // a best of 0.4 the search ends at 4, and a touch at 2.5 is passed on as 0.25.
        const btScalar maxT = result.m_closestHitFraction * length;
        if (!SweepSphereMesh(*static_cast<const btBvhTriangleMeshShape*>(shape), toLocal * from.getOrigin(),
                             toLocal.getBasis() * direction, sphere.getRadius(), maxT, hit))
            return true;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = 0;
        info.m_triangleIndex = hit.triangle;
        btCollisionWorld::LocalConvexResult local(object, &info, pose.getBasis() * hit.normal, pose * hit.point,
                                                  hit.t / length);
        // `true` says the normal is already in world space; the pose turned it above, and it must
        // not be turned twice.
        result.addSingleResult(local, true);
        return true;
    }

    SweepCallback& result;
    const btSphereShape& sphere;
    const btTransform& from;
    const btTransform& to;
    btScalar length;
    btVector3 direction;
};

// A shape's user pointer is taken first, which tells a compound's children apart; it must hold a
// ColliderImpl or null. A mesh triangle comes with a temporary shape that has no such pointer, so
// the object's tag answers for it.
const ColliderImpl* ColliderOf(const btCollisionObjectWrapper* w) {
    if (const void* p = w->getCollisionShape()->getUserPointer()) return static_cast<const ColliderImpl*>(p);
    const ObjectTag* tag = ObjectTag::Of(w->getCollisionObject());
    return tag ? tag->collider : nullptr;
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(Filter f, const btCollisionObject* self, std::vector<Collider*>& out)
        : filter(f), self(self), results(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet can report points for shapes that are near but still apart; a distance of 0 is
        // touching and counts.
        if (cp.getDistance() > 0) return 0;
        // The query sphere may be on either side of the pair, so the other side is the collider's.
        const ColliderImpl* c = ColliderOf(w0->getCollisionObject() == self ? w1 : w0);
        if (!filter.Accepts(c)) return 0;
        if (std::find(results.begin(), results.end(), &c->owner) == results.end()) results.push_back(&c->owner);
        return 0;
    }

    Filter filter;
    const btCollisionObject* self;
    std::vector<Collider*>& results;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks a cast's arguments; gives the unit direction and the usable distance, or false.
bool CastArguments(const char* what, Vec3 origin, Vec3 direction, float& maxDistance, Vec3& unit) {
    const float length = glm::length(direction);
    // A NaN distance is refused here because it would slip past both the comparison and the
    // minimum below.
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-8f) || std::isnan(maxDistance)) {
        Log::Error(std::string(what) + ": origin and direction must be finite and the direction non-zero");
        return false;
    }
    // A zero or negative distance is treated as a plain miss, without a log entry.
    if (maxDistance <= 0.0f) return false;
    // An infinite distance is allowed and becomes the limit, which keeps the end point finite.
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    unit = direction / length;
    return true;
}

}  // namespace

// The overlap object keeps a pointer to the sphere member, so a later change of the sphere's
// radius reaches it without setting the shape again.
Queries::Queries(btCollisionWorld& world) : world_(world) {
    ReserveWalk(stack_);
    overlapObject_.setCollisionShape(&overlapSphere_);
}

std::optional<RaycastHit> Queries::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                           QueryTriggers triggers) const {
    Vec3 unit;
    if (!CastArguments("Raycast", origin, direction, maxDistance, unit)) return std::nullopt;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCallback cb(Filter{mask, triggers});
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (SlimBox(lo, hi)) {
        const btTransform fromPose(btQuaternion::getIdentity(), from);
        const btTransform toPose(btQuaternion::getIdentity(), to);
        RayCandidates candidates(cb, fromPose, toPose);
        VisitOverlapping(*world_.getBroadphase(), lo, hi, candidates, stack_);
    } else {
        // A long slanting ray has a box that can overlap many objects the ray never comes near, so
        // Bullet's ray walk culls better here.
        world_.rayTest(from, to, cb);
    }
    if (!cb.hit) return std::nullopt;
    // With a distance of 50 and a fraction of 0.2, the hit lies 10 from the origin.
    const float t = cb.m_closestHitFraction;
    return MakeHit(*cb.hit, origin + unit * (maxDistance * t), cb.normal, maxDistance * t, cb.hitTriangle);
}

std::optional<RaycastHit> Queries::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                              std::uint32_t mask, QueryTriggers triggers) const {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error("SphereCast: radius must be above 0");
        return std::nullopt;
    }
    Vec3 unit;
    if (!CastArguments("SphereCast", origin, direction, maxDistance, unit)) return std::nullopt;
    sweepSphere_.setUnscaledRadius(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * maxDistance));
    SweepCallback cb(Filter{mask, triggers});
    SweepCandidates candidates(cb, sweepSphere_, from, to, maxDistance);
    // A floor cast is short: one box around the whole sweep culls the broadphase well enough.
    const btVector3 pad(radius, radius, radius);
    // The box first spans the two centres, then grows by the radius so that objects touched only
    // by the sphere's side are visited too.
    btVector3 lo = from.getOrigin(), hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    VisitOverlapping(*world_.getBroadphase(), lo - pad, hi + pad, candidates, stack_);
    if (!cb.hit) return std::nullopt;
    const float t = cb.m_closestHitFraction;
    // A sphere already touching at the start reports distance 0, its own centre as the point and a
    // normal against the direction of travel, in place of the sweep's point and normal.
    if (t <= 0.0f) return MakeHit(*cb.hit, origin, ToBt(-unit), 0.0f, cb.hitTriangle);
    return MakeHit(*cb.hit, ToVec3(cb.point), cb.normal, maxDistance * t, cb.hitTriangle);
}

int Queries::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, std::uint32_t mask,
                           QueryTriggers triggers) const {
    // Cleared before the checks, so a refused call leaves nothing from an earlier one.
    results.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius) || !Finite(center)) {
        Log::Error("OverlapSphere: centre must be finite and radius above 0");
        return 0;
    }
    overlapSphere_.setUnscaledRadius(radius);
    // contactTest takes its search box from this object's shape and pose, so both must be set
    // first.
    overlapObject_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(Filter{mask, triggers}, &overlapObject_, results);
    world_.contactTest(&overlapObject_, cb);
    return static_cast<int>(results.size());
}

}  // namespace PhysicsDetail
