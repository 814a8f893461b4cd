#include "engine/spline/SplineCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/spline/StepBisection.h"

namespace {

using DVec3 = glm::dvec3;

// Points closer than this count as one: the curve passes them once, with no loop.
constexpr double kSamePoint = 1e-5;

static_assert(StepBisection::kWidth * 32 == 1.0, "a bisected step is one sample step");

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Five-point Gauss-Legendre on [-1, 1]: exact for the speed of a straight segment, and far below
// a millimetre per sample step on the bends a track has.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                   -0.9061798459386640, 0.9061798459386640};
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

double ClampPercent(float percent) {
    if (!(percent > 0.0f)) return 0.0;  // NaN too
    if (!(percent < 1.0f)) return 1.0;
    return percent;
}

// The chord from a to a + ab, whose squared length is lenSq.
double DistanceToChordSq(DVec3 p, DVec3 a, DVec3 ab, double lenSq) {
    const double t = lenSq > 0.0 ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0, 1.0) : 0.0;
    const DVec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

double DistanceToChordSq(DVec3 p, DVec3 a, DVec3 b) {
    const DVec3 ab = b - a;
    return DistanceToChordSq(p, a, ab, glm::dot(ab, ab));
}

Vec3 UnitUp(Vec3 up) {
    const float len = glm::length(up);
    return len > 1e-6f ? up / len : Vec3(0, 1, 0);
}

}  // namespace

bool SplineCurve::SetPoints(std::vector<SplinePoint> points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!IsFinite(points[i].position) || !IsFinite(points[i].up)) {
            Log::Error("SplineCurve: control point " + std::to_string(i) +
                       " is not a finite vector; the curve keeps its previous points");
            return false;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (glm::length(points[i].up) <= 1e-6f) {
            Log::Error("SplineCurve: control point " + std::to_string(i) +
                       " has a zero up vector; using (0, 1, 0)");
            points[i].up = Vec3(0, 1, 0);
        }
    }
    points_ = std::move(points);
    Rebuild();
    return true;
}

void SplineCurve::Rebuild() {
    segments_.clear();
    samples_.clear();
    bounds_.clear();
    groupBounds_.clear();
    spanBounds_.clear();
    clearance_.clear();
    chords_.clear();
    chordsStamp_.clear();
    lastStep_ = 0;
    totalLength_ = 0.0;
    length_ = 0.0f;
    const int n = PointCount();
    if (n < 2) return;

    auto at = [this](int i) { return DVec3(points_[static_cast<std::size_t>(i)].position); };
    segments_.resize(static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        Segment& seg = segments_[static_cast<std::size_t>(i)];
        const DVec3 p1 = at(i);
        const DVec3 p2 = at(i + 1);
        seg.d = p1;
        seg.end = p2;
        seg.up0 = UnitUp(points_[static_cast<std::size_t>(i)].up);
        seg.up1 = UnitUp(points_[static_cast<std::size_t>(i + 1)].up);
        const double chord = glm::length(p2 - p1);
        if (chord <= kSamePoint) continue;  // a repeated point: a segment of length zero

        // Neighbours skip repeated points, so a doubled point shapes the curve like a single one;
        // past the ends the neighbour is mirrored, which makes the end tangent the end chord.
        int k = i - 1;
        while (k >= 0 && glm::length(at(k) - p1) <= kSamePoint) --k;
        const DVec3 p0 = k >= 0 ? at(k) : 2.0 * p1 - p2;
        k = i + 2;
        while (k < n && glm::length(at(k) - p2) <= kSamePoint) ++k;
        const DVec3 p3 = k < n ? at(k) : 2.0 * p2 - p1;

        // Centripetal knots (alpha 0.5), then the tangents of the Hermite form of the segment.
        const double dt0 = std::sqrt(glm::length(p1 - p0));
        const double dt1 = std::sqrt(chord);
        const double dt2 = std::sqrt(glm::length(p3 - p2));
        const DVec3 m1 = ((p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1) * dt1;
        const DVec3 m2 = ((p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2) * dt1;
        seg.a = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        seg.b = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        seg.c = m1;
        seg.a3 = 3.0 * seg.a;
        seg.b2 = 2.0 * seg.b;
        seg.k5 = 3.0 * glm::dot(seg.a, seg.a);
        seg.k4 = 5.0 * glm::dot(seg.a, seg.b);
        seg.k3 = 4.0 * glm::dot(seg.a, seg.c) + 2.0 * glm::dot(seg.b, seg.b);
        seg.bc3 = 3.0 * glm::dot(seg.b, seg.c);
        seg.cc = glm::dot(seg.c, seg.c);
        const DVec3 a = glm::abs(seg.a), b = glm::abs(seg.b), c = glm::abs(seg.c);
        seg.tangentSize = 3.0 * a + 2.0 * b + c;
        seg.sizes = glm::dot(a + b + c + glm::abs(seg.d), seg.tangentSize);
    }

    const int steps = static_cast<int>(segments_.size()) * kSamplesPerSegment;
    samples_.resize(static_cast<std::size_t>(steps + 1));
    for (int j = 0; j <= steps; ++j) {
        const int segment = std::min(j / kSamplesPerSegment, SegmentCount() - 1);
        const double u = static_cast<double>(j - segment * kSamplesPerSegment) / kSamplesPerSegment;
        Sample& sample = samples_[static_cast<std::size_t>(j)];
        sample.position = PositionAt(segment, u);
        const DVec3 tangent = TangentAt(segment, u);
        const double speed = glm::length(tangent);
        // Zero marks "no tangent here"; filled from the neighbours below.
        sample.forward = speed > 1e-9 ? Vec3(tangent / speed) : Vec3(0.0f);
        if (j > 0) {
            const int prevSegment = (j - 1) / kSamplesPerSegment;
            const double u0 =
                static_cast<double>(j - 1 - prevSegment * kSamplesPerSegment) / kSamplesPerSegment;
            const double u1 = u0 + 1.0 / kSamplesPerSegment;
            Sample& prev = samples_[static_cast<std::size_t>(j - 1)];
            sample.distance = prev.distance + ArcLength(prevSegment, u0, u1);
            double stray = 0.0;
            for (double f : {0.25, 0.5, 0.75}) {
                const DVec3 p = PositionAt(prevSegment, u0 + (u1 - u0) * f);
                stray = std::max(stray, DistanceToChordSq(p, prev.position, sample.position));
            }
            prev.slack = 1.5 * std::sqrt(stray) + 1e-9;
            prev.chord = sample.position - prev.position;
            prev.chordLengthSq = glm::dot(prev.chord, prev.chord);
        }
    }

    // Where the tangent vanishes (repeated points, a curve doubling back), carry the direction it
    // arrived with; before the first real tangent, the first one; with none at all, +x.
    Vec3 carried(0.0f);
    for (Sample& s : samples_) {
        if (s.forward != Vec3(0.0f))
            carried = s.forward;
        else
            s.forward = carried;
    }
    Vec3 first(1, 0, 0);
    for (const Sample& s : samples_) {
        if (s.forward != Vec3(0.0f)) {
            first = s.forward;
            break;
        }
    }
    for (Sample& s : samples_) {
        if (s.forward != Vec3(0.0f)) break;
        s.forward = first;
    }

    const std::size_t groups = segments_.size() * kGroupsPerSegment;
    bounds_.resize(segments_.size());
    groupBounds_.resize(groups);
    chords_.assign(static_cast<std::size_t>(steps), 0.0);
    chordsStamp_.assign(groups, 0);
    projections_ = 0;
    for (int s = 0; s < SegmentCount(); ++s) {
        bounds_[static_cast<std::size_t>(s)] = BoundsOf(s * kSamplesPerSegment, kSamplesPerSegment);
        for (int g = 0; g < kGroupsPerSegment; ++g)
            groupBounds_[static_cast<std::size_t>(s * kGroupsPerSegment + g)] =
                BoundsOf(s * kSamplesPerSegment + g * kStepsPerGroup, kStepsPerGroup);
    }
    for (int first = 0; first < SegmentCount(); first += kSegmentsPerSpan) {
        const int count = std::min(kSegmentsPerSpan, SegmentCount() - first);
        spanBounds_.push_back(BoundsOf(first * kSamplesPerSegment, count * kSamplesPerSegment));
    }
    maxSlack_ = 0.0;
    for (const Sample& sample : samples_) maxSlack_ = std::max(maxSlack_, sample.slack);
    clearance_.assign(segments_.size(), std::numeric_limits<double>::infinity());
    for (int s = 0; s < SegmentCount(); ++s) {
        const DVec3 centre = bounds_[static_cast<std::size_t>(s)].centre;
        for (int t = 0; t < SegmentCount(); ++t) {
            if (std::abs(t - s) <= kNeighbours) continue;
            const Bounds& b = bounds_[static_cast<std::size_t>(t)];
            const double sphere = glm::length(centre - b.centre) - b.radius;
            const double capsule = std::sqrt(DistanceToChordSq(centre, b.start, b.axis, b.axisLengthSq)) - b.girth;
            double& clearance = clearance_[static_cast<std::size_t>(s)];
            clearance = std::min(clearance, std::max(sphere, capsule));
        }
    }

    totalLength_ = samples_.back().distance;
    length_ = static_cast<float>(totalLength_);
}

const SplinePoint& SplineCurve::Point(int index) const {
    static const SplinePoint kNone{};
    if (points_.empty()) {
        Log::Error("SplineCurve::Point: the curve has no points");
        return kNone;
    }
    return points_[static_cast<std::size_t>(ClampPointIndex(index, "Point"))];
}

float SplineCurve::Length(float from, float to) const {
    return static_cast<float>(std::abs(ClampPercent(to) - ClampPercent(from)) * totalLength_);
}

SplineSample SplineCurve::Evaluate(float percent) const {
    const double p = ClampPercent(percent);
    if (points_.empty()) {
        SplineSample none;
        none.percent = static_cast<float>(p);
        return none;
    }
    if (segments_.empty()) {
        SplineSample single = MakeSample(-1, 0.0, Vec3(1, 0, 0), static_cast<float>(p));
        single.position = points_.front().position;
        return single;
    }

    const double target = p * totalLength_;
    const int steps = static_cast<int>(samples_.size()) - 1;
    // The last step whose start is at or before the target; equal distances (repeated points)
    // resolve to the latest, which is the one that moves on.
    const auto it = std::upper_bound(samples_.begin(), samples_.end(), target,
                                     [](double d, const Sample& s) { return d < s.distance; });
    const int step = std::clamp(static_cast<int>(it - samples_.begin()) - 1, 0, steps - 1);
    const int segment = step / kSamplesPerSegment;
    const double u0 = static_cast<double>(step - segment * kSamplesPerSegment) / kSamplesPerSegment;
    const double u1 = u0 + 1.0 / kSamplesPerSegment;
    const double d0 = samples_[static_cast<std::size_t>(step)].distance;
    const double d1 = samples_[static_cast<std::size_t>(step) + 1].distance;

    double u = u0;
    if (target >= d1) {
        u = u1;
    } else if (target > d0 && d1 > d0) {
        u = u0 + (u1 - u0) * (target - d0) / (d1 - d0);
        // The speed varies a little across a step: two Newton steps on the arc length fix that.
        for (int i = 0; i < 2; ++i) {
            const double speed = glm::length(TangentAt(segment, u));
            if (speed <= 1e-12) break;
            u = std::clamp(u - (d0 + ArcLength(segment, u0, u) - target) / speed, u0, u1);
        }
    }
    return MakeSample(segment, u, samples_[static_cast<std::size_t>(step)].forward,
                      static_cast<float>(p));
}

float SplineCurve::Project(Vec3 point) const { return ProjectFrom(point, -1); }

float SplineCurve::Project(Vec3 point, float nearPercent) const {
    if (segments_.empty() || totalLength_ <= 0.0) return Project(point);
    return ProjectFrom(point, StepAt(nearPercent));
}

float SplineCurve::ProjectFrom(Vec3 point, int near) const {
    if (!IsFinite(point)) {
        Log::Error("SplineCurve::Project: the point is not a finite vector; returning 0");
        return 0.0f;
    }
    if (segments_.empty() || totalLength_ <= 0.0) return 0.0f;
    return ProjectOnce(point, near >= 0 ? near : lastStep_);
}

int SplineCurve::StepAt(float percent) const {
    const double target = ClampPercent(percent) * totalLength_;
    const auto it = std::upper_bound(samples_.begin(), samples_.end(), target,
                                     [](double d, const Sample& s) { return d < s.distance; });
    return std::clamp(static_cast<int>(it - samples_.begin()) - 1, 0, static_cast<int>(samples_.size()) - 2);
}

// The answer is defined by the table alone: the bound B is the least (chord + slack) over all
// steps, and the answer is the nearest of the exact points on the steps whose (chord - slack) is
// at most B, the earliest step winning a tie. ProjectByFullSearch works that out step by step.
// This search gets the same B and the same steps while looking at few: the caller's guess goes
// first, which makes the bound tight at once, and then any span, segment or group of steps whose
// sphere lies beyond the bound (by more than rounding) holds no step that could lower the bound
// or be searched, so it is skipped whole.
float SplineCurve::ProjectOnce(Vec3 point, int near) const {
    const DVec3 q(point);
    constexpr double kRounding = 1e-6;
    const std::uint64_t stamp = ++projections_;
    double bound = std::numeric_limits<double>::infinity();
    // Steps that could be searched by the bound so far. The bound only falls, so the steps that
    // are searched in the end are among them.
    std::array<int, kCandidates> candidates;
    int count = 0;
    bool overflow = false;
    auto slack = [this](int j) { return samples_[static_cast<std::size_t>(j)].slack; };
    auto visitGroup = [&](int group) {
        chordsStamp_[static_cast<std::size_t>(group)] = stamp;
        for (int j = group * kStepsPerGroup; j < (group + 1) * kStepsPerGroup; ++j) {
            const double chord = ChordDistance(q, j);
            chords_[static_cast<std::size_t>(j)] = chord;
            bound = std::min(bound, chord + slack(j));
            if (chord - slack(j) > bound) continue;
            if (count == kCandidates) {
                // Drop the ones the bound has left behind since.
                int kept = 0;
                for (int k = 0; k < count; ++k) {
                    const int c = candidates[static_cast<std::size_t>(k)];
                    if (chords_[static_cast<std::size_t>(c)] - slack(c) <= bound) candidates[static_cast<std::size_t>(kept++)] = c;
                }
                count = kept;
            }
            if (count < kCandidates)
                candidates[static_cast<std::size_t>(count++)] = j;
            else
                overflow = true;
        }
    };
    // Whether every step inside `b` has (chord - slack) beyond the bound, squared to spare a root:
    // the sphere first, as it is cheaper, then the capsule.
    auto beyond = [&](const Bounds& b) {
        const double limit = bound + kRounding + b.slack;
        const double reach = limit + b.radius;
        const DVec3 d = q - b.centre;
        if (glm::dot(d, d) > reach * reach) return true;
        const double thickness = limit + b.girth;
        return DistanceToChordSq(q, b.start, b.axis, b.axisLengthSq) > thickness * thickness;
    };
    const int nearGroup = std::clamp(near, 0, static_cast<int>(chords_.size()) - 1) / kStepsPerGroup;
    visitGroup(nearGroup);
    auto visitSegments = [&](int first, int end) {
        for (int s = first; s < end; ++s) {
            if (beyond(bounds_[static_cast<std::size_t>(s)])) continue;
            for (int group = s * kGroupsPerSegment; group < (s + 1) * kGroupsPerSegment; ++group)
                if (group != nearGroup && !beyond(groupBounds_[static_cast<std::size_t>(group)])) visitGroup(group);
        }
    };
    // Every chord beyond the near segment's neighbours is at least its clearance less the point's
    // distance from its centre away.
    const int nearSegment = nearGroup / kGroupsPerSegment;
    const double fromCentre = glm::length(q - bounds_[static_cast<std::size_t>(nearSegment)].centre);
    if (clearance_[static_cast<std::size_t>(nearSegment)] - fromCentre > bound + kRounding + maxSlack_) {
        visitSegments(std::max(nearSegment - kNeighbours, 0), std::min(nearSegment + kNeighbours + 1, SegmentCount()));
    } else {
        for (int span = 0; span < SpanCount(); ++span)
            if (!beyond(spanBounds_[static_cast<std::size_t>(span)]))
                visitSegments(span * kSegmentsPerSpan, std::min((span + 1) * kSegmentsPerSpan, SegmentCount()));
    }

    Nearest best;
    if (!overflow) {
        for (int k = 0; k < count; ++k) {
            const int j = candidates[static_cast<std::size_t>(k)];
            if (chords_[static_cast<std::size_t>(j)] - slack(j) <= bound) best.Offer(*this, point, j, true);
        }
    } else {
        // Too many steps about as near (a point near the middle of an arc): go over them in order.
        for (int span = 0; span < SpanCount(); ++span) {
            if (beyond(spanBounds_[static_cast<std::size_t>(span)])) continue;
            const int end = std::min((span + 1) * kSegmentsPerSpan, SegmentCount());
            for (int s = span * kSegmentsPerSpan; s < end; ++s) {
                if (beyond(bounds_[static_cast<std::size_t>(s)])) continue;
                for (int group = s * kGroupsPerSegment; group < (s + 1) * kGroupsPerSegment; ++group) {
                    if (beyond(groupBounds_[static_cast<std::size_t>(group)])) continue;
                    const bool kept = chordsStamp_[static_cast<std::size_t>(group)] == stamp;
                    for (int j = group * kStepsPerGroup; j < (group + 1) * kStepsPerGroup; ++j) {
                        const double chord = kept ? chords_[static_cast<std::size_t>(j)] : ChordDistance(q, j);
                        if (chord - slack(j) <= bound) best.Offer(*this, point, j, true);
                    }
                }
            }
        }
    }
    lastStep_ = best.step;
    return PercentAt(best.step, best.u);
}

float SplineCurve::ProjectByFullSearch(Vec3 point) const {
    if (!IsFinite(point) || segments_.empty() || totalLength_ <= 0.0) return 0.0f;
    const DVec3 q(point);
    const int steps = static_cast<int>(samples_.size()) - 1;
    double bound = std::numeric_limits<double>::infinity();
    for (int j = 0; j < steps; ++j) bound = std::min(bound, ChordDistance(q, j) + samples_[static_cast<std::size_t>(j)].slack);
    Nearest best;
    for (int j = 0; j < steps; ++j)
        if (ChordDistance(q, j) - samples_[static_cast<std::size_t>(j)].slack <= bound) best.Offer(*this, point, j, false);
    return PercentAt(best.step, best.u);
}

void SplineCurve::Nearest::Offer(const SplineCurve& curve, Vec3 point, int j, bool shortcuts) {
    double candidateSq = 0.0;
    const double candidateU = curve.NearestOnStep(point, j, candidateSq, shortcuts);
    if (candidateSq < distanceSq || (candidateSq == distanceSq && j < step)) {
        distanceSq = candidateSq;
        step = j;
        u = candidateU;
    }
}

float SplineCurve::PercentAt(int step, double u) const {
    return static_cast<float>(std::clamp(DistanceAt(step / kSamplesPerSegment, u) / totalLength_, 0.0, 1.0));
}

double SplineCurve::ChordDistance(DVec3 point, int step) const {
    const Sample& from = samples_[static_cast<std::size_t>(step)];
    return std::sqrt(DistanceToChordSq(point, from.position, from.chord, from.chordLengthSq));
}

SplineCurve::Bounds SplineCurve::BoundsOf(int first, int count) const {
    // The sample after the last step ends its chord.
    const auto begin = samples_.begin() + first;
    const auto end = begin + count + 1;
    Bounds b;
    DVec3 lo = begin->position, hi = begin->position;
    for (auto it = begin; it != end; ++it) {
        lo = glm::min(lo, it->position);
        hi = glm::max(hi, it->position);
    }
    b.centre = 0.5 * (lo + hi);
    b.start = begin->position;
    b.axis = (end - 1)->position - b.start;
    b.axisLengthSq = glm::dot(b.axis, b.axis);
    // The distance to the axis is convex along each chord, so the samples bound it.
    for (auto it = begin; it != end; ++it) {
        b.radius = std::max(b.radius, glm::length(it->position - b.centre));
        b.girth = std::max(b.girth, DistanceToChordSq(it->position, b.start, b.axis, b.axisLengthSq));
        if (it + 1 != end) b.slack = std::max(b.slack, it->slack);
    }
    b.girth = std::sqrt(b.girth);
    return b;
}

float SplineCurve::PercentAtPoint(int index) const {
    if (points_.empty()) {
        Log::Error("SplineCurve::PercentAtPoint: the curve has no points");
        return 0.0f;
    }
    const int i = ClampPointIndex(index, "PercentAtPoint");
    if (segments_.empty() || totalLength_ <= 0.0) return 0.0f;
    const double d = samples_[static_cast<std::size_t>(i) * kSamplesPerSegment].distance;
    return static_cast<float>(d / totalLength_);
}

int SplineCurve::ClampPointIndex(int index, const char* caller) const {
    const int last = PointCount() - 1;
    if (index >= 0 && index <= last) return index;
    Log::Error(std::string("SplineCurve::") + caller + ": index " + std::to_string(index) +
               " is outside 0.." + std::to_string(last) + "; clamped");
    return std::clamp(index, 0, last);
}

SplineCurve::DVec3 SplineCurve::PositionAt(int segment, double u) const {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    if (u <= 0.0) return s.d;
    if (u >= 1.0) return s.end;
    return ((s.a * u + s.b) * u + s.c) * u + s.d;
}

SplineCurve::DVec3 SplineCurve::TangentAt(int segment, double u) const {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    return (s.a3 * u + s.b2) * u + s.c;
}

double SplineCurve::ArcLength(int segment, double u0, double u1) const {
    const double half = 0.5 * (u1 - u0);
    const double mid = 0.5 * (u1 + u0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kGaussWeights[i] * glm::length(TangentAt(segment, mid + half * kGaussNodes[i]));
    return sum * half;
}

double SplineCurve::DistanceAt(int segment, double u) const {
    const int k = std::clamp(static_cast<int>(u * kSamplesPerSegment), 0, kSamplesPerSegment - 1);
    const double uk = static_cast<double>(k) / kSamplesPerSegment;
    const std::size_t j = static_cast<std::size_t>(segment * kSamplesPerSegment + k);
    return samples_[j].distance + ArcLength(segment, uk, u);
}

double SplineCurve::NearestOnStep(Vec3 point, int step, double& distanceSq, bool shortcuts) const {
    const DVec3 q(point);
    const int segment = step / kSamplesPerSegment;
    const double u0 = static_cast<double>(step - segment * kSamplesPerSegment) / kSamplesPerSegment;
    const double u1 = u0 + 1.0 / kSamplesPerSegment;
    // The nearest point is where (p(u) - q) . p'(u) changes sign from - to +: a well-conditioned
    // root, unlike the flat bottom of the distance itself.
    auto slope = [&](double u) { return glm::dot(PositionAt(segment, u) - q, TangentAt(segment, u)); };
    auto distSq = [&](double u) {
        const DVec3 d = PositionAt(segment, u) - q;
        return glm::dot(d, d);
    };
    const double g0 = slope(u0);
    const double g1 = slope(u1);
    double u;
    if (g0 < 0.0 && g1 > 0.0) {
        // Every midpoint lies strictly inside the segment, where the position is the plain
        // polynomial: the same numbers as PositionAt, without its end cases.
        const Segment& s = segments_[static_cast<std::size_t>(segment)];
        auto inner = [&s, &q](double m) {
            const DVec3 p = ((s.a * m + s.b) * m + s.c) * m + s.d;
            return glm::dot(p - q, (s.a3 * m + s.b2) * m + s.c);
        };
        const SlopePolynomial fast(s, q);
        double lo = u0, hi = u1;
        int i = 0;
        double root = 0.0, band = 0.0;
        if (shortcuts && fast.Root(u0, u1, g0, g1, root, band)) {
            // The midpoints far from the root go its way without a look at the slope, so the
            // bisection goes straight to the first interval whose midpoint is near the root.
            i = StepBisection::SkipOutside(u0, root - band, root + band, lo, hi);
        }
        for (; StepBisection::Continues(i, lo, hi); ++i) {
            const double mid = 0.5 * (lo + hi);
            // Far from the root the polynomial's sign is the slope's own; near it, where rounding
            // could tell them apart, the slope decides as it is written above.
            const int sign = shortcuts ? fast.SignAt(mid) : 0;
            const bool below = sign != 0 ? sign < 0 : inner(mid) < 0.0;
            (below ? lo : hi) = mid;
        }
        u = 0.5 * (lo + hi);
    } else if (g0 >= 0.0 && g1 > 0.0) {
        u = u0;
    } else if (g0 < 0.0) {
        u = u1;
    } else {
        u = distSq(u0) <= distSq(u1) ? u0 : u1;
    }
    distanceSq = distSq(u);
    return u;
}

// (p(m) - q) . p'(m) multiplied out, for p(m) = a m^3 + b m^2 + c m + d and e = d - q:
//   3 a.a m^5 + 5 a.b m^4 + (4 a.c + 2 b.b) m^3 + 3 (b.c + a.e) m^2 + (c.c + 2 b.e) m + c.e.
// Both it and the slope as NearestOnStep writes it are within `error` of the exact value for m in
// [0, 1]: each rounding there is at most 2^-53 of a term, the terms are bounded by the products of
// the absolute coefficients, and fewer than 32 roundings touch any of them, so 64 covers both.
// Where the polynomial is farther than that from zero, both have its sign.
SplineCurve::SlopePolynomial::SlopePolynomial(const Segment& s, DVec3 q) {
    const DVec3 e = s.d - q;
    k5 = s.k5;
    k4 = s.k4;
    k3 = s.k3;
    k2 = s.bc3 + 3.0 * glm::dot(s.a, e);
    k1 = s.cc + 2.0 * glm::dot(s.b, e);
    k0 = glm::dot(s.c, e);
    // (|a| + |b| + |c| + |d| + |e|) . (|3a| + |2b| + |c|), the first part kept with the segment.
    error = 64.0 * std::numeric_limits<double>::epsilon() * 0.5 * (s.sizes + glm::dot(glm::abs(e), s.tangentSize));
}

// The polynomial's rise over the step is at least its rise at the middle less half the step times
// the most its second derivative could be there (bounded by the absolute coefficients). Where that
// is positive, the slope S rises at least `rise` per unit, so S(m) lies beyond S(root) by
// rise * |m - root|, and S(root) is within `error` of the polynomial there: past `band` S is
// farther from zero than `error`, and so is the slope as written.
bool SplineCurve::SlopePolynomial::Root(double u0, double u1, double g0, double g1, double& root,
                                        double& band) const {
    auto derivative = [this](double m) {
        return (((5.0 * k5 * m + 4.0 * k4) * m + 3.0 * k3) * m + 2.0 * k2) * m + k1;
    };
    const double half = 0.5 * (u1 - u0);
    const double curvature =
        ((20.0 * std::abs(k5) * u1 + 12.0 * std::abs(k4)) * u1 + 6.0 * std::abs(k3)) * u1 + 2.0 * std::abs(k2);
    const double scale = 5.0 * std::abs(k5) + 4.0 * std::abs(k4) + 3.0 * std::abs(k3) + 2.0 * std::abs(k2) + std::abs(k1);
    const double rise = derivative(u0 + half) - 1.001 * half * curvature - 1e-12 * scale;
    if (!(rise > 0.0)) return false;
    // Newton's method from where the chord of the slope crosses zero.
    double m = u0 + (u1 - u0) * (-g0 / (g1 - g0));
    for (int i = 0; i < 3; ++i) m = std::clamp(m - At(m) / derivative(m), u0, u1);
    root = m;
    band = 1.01 * (std::abs(At(m)) + error) / rise + 1e-15;
    return std::isfinite(root) && std::isfinite(band);
}

SplineSample SplineCurve::MakeSample(int segment, double u, Vec3 fallbackForward,
                                     float percent) const {
    SplineSample out;
    out.percent = percent;
    Vec3 forward = fallbackForward;
    Vec3 up(0, 1, 0);
    if (segment >= 0) {
        const Segment& s = segments_[static_cast<std::size_t>(segment)];
        out.position = Vec3(PositionAt(segment, u));
        const DVec3 tangent = TangentAt(segment, u);
        const double speed = glm::length(tangent);
        if (speed > 1e-9) forward = Vec3(tangent / speed);
        up = glm::mix(s.up0, s.up1, static_cast<float>(u));
    } else if (!points_.empty()) {
        up = UnitUp(points_.front().up);
    }

    Vec3 ortho = up - glm::dot(up, forward) * forward;
    if (glm::length(ortho) < 1e-4f) {
        // Up along the tangent (a vertical drop with the default up, or opposite ups meeting):
        // take a fixed axis across the tangent instead.
        const Vec3 axis = std::abs(forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        ortho = glm::cross(forward, glm::cross(axis, forward));
    }
    out.forward = forward;
    out.up = glm::normalize(ortho);
    out.right = glm::normalize(glm::cross(out.up, out.forward));
    return out;
}
