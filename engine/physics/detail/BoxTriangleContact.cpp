#include "engine/physics/detail/BoxTriangleContact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace PhysicsDetail {
namespace {

// Squared sine below which two directions count as parallel: their cross gives no axis.
constexpr float kParallel = 1e-6f;
// A box face wins over the triangle's face, and an edge pair over both, only when its overlap is
// clearly smaller: near ties would flip between steps and rock a resting box.
constexpr float kFaceSlack = 1e-4f;
constexpr float kFaceShare = 0.02f;
constexpr float kEdgeSlack = 5e-4f;
constexpr float kEdgeShare = 0.05f;

enum class Kind { None, TriangleFace, BoxFace, Edges };

struct Axis {
    Kind kind = Kind::None;
    Vec3 normal{0.0f};  // unit, toward the box
    float separation = std::numeric_limits<float>::lowest();
    int box = 0;   // the box's axis: its face, or the direction of its edge
    int edge = 0;  // the triangle's edge, from vertex `edge` to the next
};

// A quad cut by three planes or a triangle by four has at most seven corners.
struct Polygon {
    static constexpr int kMax = 8;
    Vec3 v[kMax];
    int n = 0;
};

float BoxRadius(Vec3 half, Vec3 axis) {
    return half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
}

// The box (radius `radius` on unit `axis`) against a triangle spanning [lo, hi] on it: how far
// apart they are (negative while they overlap) and which way along the axis pushes the box out
// the shorter way.
std::pair<float, float> Separation(float lo, float hi, float radius) {
    const float up = hi + radius;
    const float down = radius - lo;
    return up <= down ? std::pair{-up, 1.0f} : std::pair{-down, -1.0f};
}

bool ClearlyBetter(float candidate, float best, float slack, float share) {
    return candidate > best + slack + share * std::fabs(best);
}

// Keeps the part of `in` where dot(m, p) <= limit.
void Clip(const Polygon& in, Vec3 m, float limit, Polygon& out) {
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        const Vec3& a = in.v[i];
        const Vec3& b = in.v[(i + 1) % in.n];
        const float da = glm::dot(m, a) - limit;
        const float db = glm::dot(m, b) - limit;
        if (da <= 0 && out.n < Polygon::kMax) out.v[out.n++] = a;
        if ((da <= 0) != (db <= 0) && out.n < Polygon::kMax) out.v[out.n++] = a + (b - a) * (da / (da - db));
    }
}

// The points of segments p1-q1 and p2-q2 closest to each other; both have a length.
void ClosestOnSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    const float c = glm::dot(d1, r), b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    float s = denom > 1e-12f * a * e ? Math::Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    float t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = Math::Clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = Math::Clamp((b - c) / a, 0.0f, 1.0f);
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

class Points {
public:
    // A cut through a corner gives it twice; the deeper of two points this close is kept.
    void Add(Vec3 onTriangle, float separation) {
        for (int i = 0; i < n_; ++i)
            if (glm::dot(points_[i] - onTriangle, points_[i] - onTriangle) < kSame * kSame) {
                separations_[i] = std::min(separations_[i], separation);
                return;
            }
        if (n_ == Polygon::kMax) return;
        points_[n_] = onTriangle;
        separations_[n_++] = separation;
    }
    int size() const { return n_; }

    void Write(Vec3 normal, BoxTriangleContact& out) const {
        int pick[BoxTriangleContact::kMaxPoints];
        out.normal = normal;
        out.count = SpreadPoints(points_, separations_, n_, normal, pick);
        for (int i = 0; i < out.count; ++i) {
            out.points[i] = points_[pick[i]];
            out.separations[i] = separations_[pick[i]];
        }
    }

private:
    static constexpr float kSame = 1e-3f;
    Vec3 points_[Polygon::kMax];
    float separations_[Polygon::kMax];
    int n_ = 0;
};

// The triangle's face against the box: the box's faces turned toward it, cut to the prism over
// the triangle. The squarest face first; the others only when it misses the prism (a tilted box
// reaching over the triangle's side).
void TriangleFacePoints(Vec3 half, const Vec3 (&tri)[3], const Vec3 (&edges)[3], Vec3 face, Vec3 n, float reach,
                        Points& points) {
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 2; ++i)
        for (int k = i + 1; k < 3; ++k)
            if (std::fabs(n[order[k]]) > std::fabs(n[order[i]])) std::swap(order[i], order[k]);
    for (const int f : order) {
        if (std::fabs(n[f]) < 1e-6f) break;  // side-on: the faces before covered it
        const int j = (f + 1) % 3, k = (f + 2) % 3;
        Polygon quad, cut;
        quad.n = 4;
        const float corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int c = 0; c < 4; ++c) {
            quad.v[c][f] = n[f] > 0 ? -half[f] : half[f];
            quad.v[c][j] = corners[c][0] * half[j];
            quad.v[c][k] = corners[c][1] * half[k];
        }
        for (int e = 0; e < 3; ++e) {
            const Vec3 outward = glm::cross(edges[e], face);
            Clip(quad, outward, glm::dot(outward, tri[e]), cut);
            quad = cut;
        }
        for (int c = 0; c < quad.n; ++c) {
            const float separation = glm::dot(quad.v[c] - tri[0], n);
            if (separation < reach) points.Add(quad.v[c] - n * separation, separation);
        }
        if (points.size() > 0) return;
    }
}

// One of the box's faces against the triangle: the triangle cut to the face's rectangle.
void BoxFacePoints(Vec3 half, const Vec3 (&tri)[3], int axis, float sign, float reach, Points& points) {
    Polygon poly, cut;
    poly.n = 3;
    for (int i = 0; i < 3; ++i) poly.v[i] = tri[i];
    for (int side = 1; side <= 2; ++side) {
        const int j = (axis + side) % 3;
        Vec3 m(0.0f);
        m[j] = 1;
        Clip(poly, m, half[j], cut);
        Clip(cut, -m, half[j], poly);
    }
    for (int c = 0; c < poly.n; ++c) {
        const float separation = -half[axis] - sign * poly.v[c][axis];
        if (separation < reach) points.Add(poly.v[c], separation);
    }
}

// A box edge across a triangle edge: their closest points.
void EdgePoint(Vec3 half, const Vec3 (&tri)[3], const Axis& axis, float reach, Points& points) {
    // Of the four box edges along the axis, the one furthest toward the triangle.
    Vec3 from;
    for (int i = 0; i < 3; ++i) from[i] = axis.normal[i] > 0 ? -half[i] : half[i];
    Vec3 to = from;
    from[axis.box] = -half[axis.box];
    to[axis.box] = half[axis.box];
    Vec3 onBox, onTriangle;
    ClosestOnSegments(from, to, tri[axis.edge], tri[(axis.edge + 1) % 3], onBox, onTriangle);
    const float separation = glm::dot(onBox - onTriangle, axis.normal);
    if (separation < reach) points.Add(onTriangle, separation);
}

float Length2(Vec3 v) { return glm::dot(v, v); }

}  // namespace

int SpreadPoints(const Vec3* points, const float* separations, int count, Vec3 normal,
                 int (&picked)[BoxTriangleContact::kMaxPoints]) {
    int n = 0;
    if (count <= BoxTriangleContact::kMaxPoints) {
        for (; n < count; ++n) picked[n] = n;
        return n;
    }
    // Picks the point not yet picked that scores highest.
    const auto take = [&](auto score) {
        int best = -1;
        float bestScore = 0;
        for (int i = 0; i < count; ++i) {
            bool taken = false;
            for (int k = 0; k < n; ++k) taken = taken || picked[k] == i;
            if (taken) continue;
            const float s = score(i);
            if (best < 0 || s > bestScore) {
                best = i;
                bestScore = s;
            }
        }
        picked[n++] = best;
    };
    take([&](int i) { return -separations[i]; });
    const Vec3 a = points[picked[0]];
    take([&](int i) { return Length2(points[i] - a); });
    const Vec3 b = points[picked[1]];
    take([&](int i) { return std::fabs(glm::dot(glm::cross(b - a, points[i] - a), normal)); });
    const Vec3 c = points[picked[2]];
    take([&](int i) { return std::min({Length2(points[i] - a), Length2(points[i] - b), Length2(points[i] - c)}); });
    return n;
}

bool BoxTriangleTouch(Vec3 half, const Vec3 (&tri)[3], float reach, BoxTriangleContact& out) {
    out.count = 0;
    // The box's own axes first: the cheapest test, and the one most triangles near a box fail
    // (nine in ten on a tube's floor), so nothing else is worked out before it.
    float faceSeparation[3], faceSign[3];
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min({tri[0][i], tri[1][i], tri[2][i]});
        const float hi = std::max({tri[0][i], tri[1][i], tri[2][i]});
        std::tie(faceSeparation[i], faceSign[i]) = Separation(lo, hi, half[i]);
        if (faceSeparation[i] > reach) return false;
    }
    const Vec3 edges[3] = {tri[1] - tri[0], tri[2] - tri[1], tri[0] - tri[2]};
    const Vec3 face = glm::cross(edges[0], tri[2] - tri[0]);
    Axis best;
    const float face2 = glm::dot(face, face);
    const float longest2 = std::max({glm::dot(edges[0], edges[0]), glm::dot(edges[1], edges[1]),
                                     glm::dot(edges[2], edges[2])});
    if (face2 > kParallel * longest2 * longest2) {  // a sliver this thin has no face worth testing
        const Vec3 n = face / std::sqrt(face2);
        const float d = glm::dot(n, tri[0]);
        const auto [separation, sign] = Separation(d, d, BoxRadius(half, n));
        if (separation > reach) return false;
        best = {Kind::TriangleFace, n * sign, separation};
    }
    for (int i = 0; i < 3; ++i) {
        if (best.kind == Kind::None || ClearlyBetter(faceSeparation[i], best.separation, kFaceSlack, kFaceShare)) {
            Vec3 n(0.0f);
            n[i] = faceSign[i];
            best = {Kind::BoxFace, n, faceSeparation[i], i};
        }
    }
    Axis edge;
    for (int k = 0; k < 3; ++k) {
        const Vec3 e = edges[k];
        const Vec3 across[3] = {{0, -e.z, e.y}, {e.z, 0, -e.x}, {-e.y, e.x, 0}};  // each box axis cross e
        for (int i = 0; i < 3; ++i) {
            const float length2 = glm::dot(across[i], across[i]);
            if (length2 <= kParallel * glm::dot(e, e)) continue;
            const Vec3 n = across[i] / std::sqrt(length2);
            const float a = glm::dot(n, tri[0]), b = glm::dot(n, tri[1]), c = glm::dot(n, tri[2]);
            const auto [separation, sign] =
                Separation(std::min({a, b, c}), std::max({a, b, c}), BoxRadius(half, n));
            if (separation > reach) return false;
            if (separation > edge.separation) edge = {Kind::Edges, n * sign, separation, i, k};
        }
    }

    Points points;
    if (edge.kind == Kind::Edges && ClearlyBetter(edge.separation, best.separation, kEdgeSlack, kEdgeShare))
        best = edge;
    switch (best.kind) {
        case Kind::TriangleFace: TriangleFacePoints(half, tri, edges, face, best.normal, reach, points); break;
        case Kind::BoxFace:
            BoxFacePoints(half, tri, best.box, best.normal[best.box], reach, points);
            break;
        case Kind::Edges: EdgePoint(half, tri, best, reach, points); break;
        case Kind::None: break;
    }
    // A face whose cut came out empty (the two meet near a corner of it): the closest edges.
    if (points.size() == 0 && best.kind != Kind::Edges && edge.kind == Kind::Edges) {
        best = edge;
        EdgePoint(half, tri, best, reach, points);
    }
    if (points.size() == 0) return false;
    points.Write(best.normal, out);
    return true;
}

}  // namespace PhysicsDetail
