#include "engine/physics/detail/SphereSweep.h"

#include <cmath>

#include "engine/physics/detail/MeshTriangles.h"

namespace PhysicsDetail {
namespace {

struct Sweep final : btTriangleCallback {
    btVector3 o, d;
    btScalar r = 0;
    btScalar best = 0;  // nearest t so far (starts at the sweep's length)
    bool skipTouching = false;
    btScalar grazing = 1;
    bool found = false;
    SphereSweepHit hit;

    void Take(btScalar t, const btVector3& point, int triangle) {
        if (grazing < 1 && (o + d * t - point).dot(d) >= grazing * r) return;
        best = t;
        found = true;
        hit.t = t;
        hit.point = point;
        hit.triangle = triangle;
    }

    // A corner seen from the sweep's start: what its own test and the tests of both its edges
    // share, worked out once.
    struct Corner {
        btVector3 m;   // from the corner to the start
        btScalar md;   // m along the direction
        btScalar c;    // m's length squared less r squared: at most 0 when the sphere starts over it
    };

    Corner From(const btVector3& v) const {
        Corner k;
        k.m = o - v;
        k.md = k.m.dot(d);
        k.c = k.m.dot(k.m) - r * r;
        return k;
    }

    // First t in [0, best] at which a ray from o meets a sphere of radius r around the corner.
    bool Vertex(const Corner& k, btScalar& t) const {
        const btScalar b = k.md;
        const btScalar c = k.c;
        if (c <= 0) {
            t = 0;
            return !skipTouching;
        }
        const btScalar disc = b * b - c;
        if (b > 0 || disc < 0) return false;
        t = -b - std::sqrt(disc);
        return t <= best;
    }

    // Same against a cylinder of radius r around the segment p–q (p the corner k), within the segment.
    bool Edge(const btVector3& p, const Corner& k, const btVector3& q, btScalar& t, btVector3& at) const {
        const btVector3 e = q - p;
        const btVector3& m = k.m;
        const btScalar ee = e.dot(e), ed = e.dot(d), em = e.dot(m);
        const btScalar a = ee - ed * ed;
        const btScalar c = ee * k.c - em * em;
        if (c <= 0) {  // starts within the infinite cylinder
            const btScalar s = em / ee;
            if (s < 0 || s > 1 || skipTouching) return false;
            t = 0;
            at = p + e * s;
            return true;
        }
        if (a < btScalar(1e-12)) return false;  // parallel: the vertices decide
        const btScalar b = ee * k.md - em * ed;
        const btScalar disc = b * b - a * c;
        if (disc < 0) return false;
        t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > best) return false;
        const btScalar s = (em + t * ed) / ee;
        if (s < 0 || s > 1) return false;
        at = p + e * s;
        return true;
    }

    void processTriangle(btVector3* v, int /*partId*/, int triangleIndex) override {
        if (found && best <= 0) return;
        const btVector3& a = v[0];
        const btVector3& b = v[1];
        const btVector3& c = v[2];
        btVector3 n = (b - a).cross(c - a);
        const btScalar length = n.length();
        if (length < btScalar(1e-12)) return;
        n /= length;
        btScalar dist = (o - a).dot(n);
        const btScalar side = dist < 0 ? btScalar(-1) : btScalar(1);  // the face the sphere starts before
        dist *= side;
        const auto inside = [&](const btVector3& q) {
            return (b - a).cross(q - a).dot(n) >= 0 && (c - b).cross(q - b).dot(n) >= 0 &&
                   (a - c).cross(q - c).dot(n) >= 0;
        };
        // The face: the sphere's leading point reaches the plane inside the triangle. Every touch
        // of an edge or corner comes no earlier than the plane's, so a plane out of reach (moving
        // away, or reached later than the best hit) rules the whole triangle out.
        if (dist <= r) {
            const btVector3 q = o - n * (side * dist);
            if (inside(q)) {
                if (!skipTouching) Take(0, q, triangleIndex);
                return;
            }
        } else {
            const btScalar closing = -d.dot(n) * side;
            if (closing <= 0) return;
            const btScalar t = (dist - r) / closing;
            if (t > best) return;
            const btVector3 q = o + d * t - n * (side * r);
            if (inside(q)) {
                Take(t, q, triangleIndex);
                return;  // a face hit comes before any of its edges
            }
        }
        // Otherwise an edge or a corner.
        btScalar t;
        btVector3 at;
        const Corner ka = From(a), kb = From(b), kc = From(c);
        if (Edge(a, ka, b, t, at)) Take(t, at, triangleIndex);
        if (Edge(b, kb, c, t, at)) Take(t, at, triangleIndex);
        if (Edge(c, kc, a, t, at)) Take(t, at, triangleIndex);
        if (Vertex(ka, t)) Take(t, a, triangleIndex);
        if (Vertex(kb, t)) Take(t, b, triangleIndex);
        if (Vertex(kc, t)) Take(t, c, triangleIndex);
    }
};

}  // namespace

bool SweepSphereMesh(const btBvhTriangleMeshShape& mesh, const btVector3& origin, const btVector3& direction,
                     btScalar radius, btScalar maxT, SphereSweepHit& hit, bool skipTouching, btScalar grazing) {
    Sweep sweep;
    sweep.skipTouching = skipTouching;
    sweep.grazing = grazing;
    sweep.o = origin;
    sweep.d = direction;
    sweep.r = radius;
    sweep.best = maxT;
    const btVector3 end = origin + direction * maxT;
    const btVector3 pad(radius, radius, radius);
    btVector3 lo = origin, hi = origin;
    lo.setMin(end);
    hi.setMax(end);
    ForEachTriangle(mesh, lo - pad, hi + pad,
                    [&sweep](btVector3* triangle, int part, int index) { sweep.processTriangle(triangle, part, index); });
    if (!sweep.found) return false;
    hit = sweep.hit;
    const btVector3 centre = origin + direction * hit.t;
    const btVector3 away = centre - hit.point;
    hit.normal = away.length2() > btScalar(1e-12) ? away.normalized() : -direction;
    return true;
}

}  // namespace PhysicsDetail
