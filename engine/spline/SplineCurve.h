#pragma once
// A smooth curve through control points: centripetal Catmull-Rom (no cusps or loops between close
// points), with mirrored end points so it starts exactly at the first point and ends exactly at
// the last. Percents are fractions of arc length, so equal steps in percent are equal distances.
// Points are in whatever space the caller gives them; nothing here knows about transforms.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

struct SplinePoint {
    Vec3 position{0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};  // the track's normal at this point; need not be unit length
};

struct SplineSample {
    Vec3 position{0.0f};
    Vec3 forward{1.0f, 0.0f, 0.0f};  // unit tangent, toward increasing percent
    Vec3 up{0.0f, 1.0f, 0.0f};       // the interpolated up, made orthogonal to forward
    Vec3 right{0.0f, 0.0f, -1.0f};   // cross(up, forward)
    float percent = 0.0f;
};

class SplineCurve {
public:
    // Replaces the control points and rebuilds at once. A point with a non-finite coordinate is
    // reported and the whole set refused (returns false; the curve keeps its previous points); a
    // zero up is reported and replaced by (0, 1, 0).
    bool SetPoints(std::vector<SplinePoint> points);
    // Recomputes the segments and the arc-length table from the current points (SetPoints
    // already does; nothing else changes them).
    void Rebuild();

    int PointCount() const { return static_cast<int>(points_.size()); }
    // Out-of-range indices are reported and clamped; with no points, a default point.
    const SplinePoint& Point(int index) const;

    float Length() const { return length_; }
    // Arc length between two percents (clamped to [0, 1]), whichever order they come in.
    float Length(float from, float to) const;

    // The curve at `percent` (clamped to [0, 1]). No allocation: it runs every frame.
    SplineSample Evaluate(float percent) const;
    // Percent of the curve's point nearest to `point`: exactly 0 or 1 when the start or the end
    // is nearest.
    float Project(Vec3 point) const;
    // The same answer, searched from `nearPercent` first: a caller that knows roughly where the
    // point lies (a rider's previous position) makes the search cheaper, never different.
    float Project(Vec3 point, float nearPercent) const;
    // The same answer by the plain definition: every step of the table looked at, each step's
    // nearest point bisected without shortcuts. What the fast search is checked against.
    float ProjectByFullSearch(Vec3 point) const;
    // Percent at which the curve passes control point `index` (clamped into range).
    float PercentAtPoint(int index) const;

private:
    using DVec3 = glm::dvec3;

    // One cubic per pair of neighbouring points: p(u) = ((a u + b) u + c) u + d for u in [0, 1],
    // in double so long tracks far from the origin keep their precision.
    struct Segment {
        DVec3 a{0.0}, b{0.0}, c{0.0}, d{0.0};
        DVec3 a3{0.0}, b2{0.0};  // 3a and 2b, the tangent's coefficients
        DVec3 end{0.0};  // the next control point, returned as is at u = 1
        Vec3 up0{0.0f, 1.0f, 0.0f}, up1{0.0f, 1.0f, 0.0f};
        // The parts of SlopePolynomial that do not depend on the point.
        double k5 = 0.0, k4 = 0.0, k3 = 0.0, bc3 = 0.0, cc = 0.0;
        DVec3 tangentSize{0.0};  // |3a| + |2b| + |c|, a bound on the tangent's size
        double sizes = 0.0;      // (|a| + |b| + |c| + |d|) . tangentSize
    };
    // Samples at equal steps of u, kSamplesPerSegment steps per segment; step j lies in segment
    // j / kSamplesPerSegment.
    struct Sample {
        DVec3 position{0.0};
        Vec3 forward{1.0f, 0.0f, 0.0f};  // stand-in where the curve's own tangent vanishes
        double distance = 0.0;           // arc length from the start
        double slack = 0.0;              // how far the curve strays from the chord to the next
        DVec3 chord{0.0};                // to the next sample's position
        double chordLengthSq = 0.0;
    };
    static constexpr int kSamplesPerSegment = 32;
    // Steps are grouped in fours within a segment, so a projection skips most of a segment too.
    static constexpr int kStepsPerGroup = 4;
    static constexpr int kGroupsPerSegment = kSamplesPerSegment / kStepsPerGroup;
    // Segments are grouped in eights, so a projection does not look at every segment either.
    static constexpr int kSegmentsPerSpan = 8;
    // A sphere around a run of sample positions (so around all their chords), with the largest
    // slack among them: Project skips a segment or a group whose chords cannot matter.
    // Also a capsule about the line from the run's first sample to its last, thinner than the
    // sphere where the run is nearly straight.
    struct Bounds {
        DVec3 centre{0.0};
        double radius = 0.0;
        double slack = 0.0;
        DVec3 start{0.0};
        DVec3 axis{0.0};
        double axisLengthSq = 0.0;
        double girth = 0.0;
    };
    // The bounds of the steps [first, first + count).
    Bounds BoundsOf(int first, int count) const;

    int SegmentCount() const { return static_cast<int>(segments_.size()); }
    int ClampPointIndex(int index, const char* caller) const;
    DVec3 PositionAt(int segment, double u) const;
    DVec3 TangentAt(int segment, double u) const;
    double ArcLength(int segment, double u0, double u1) const;
    double DistanceAt(int segment, double u) const;
    int SpanCount() const { return static_cast<int>(spanBounds_.size()); }
    // The step whose stretch of arc length holds `percent`.
    int StepAt(float percent) const;
    // Project starting from step `near`, or from the latest answer's when it is negative.
    float ProjectFrom(Vec3 point, int near) const;
    // The search itself, starting from step `near`.
    float ProjectOnce(Vec3 point, int near) const;
    // The percent of the point at `u` of step `step`'s segment.
    float PercentAt(int step, double u) const;
    // Nearest point to `point` on sample step `step`: its u, and its squared distance. With
    // `shortcuts`, most bisection steps are settled by SlopePolynomial, giving the same u.
    double NearestOnStep(Vec3 point, int step, double& distanceSq, bool shortcuts) const;
    // The slope the bisection follows multiplied out into one polynomial in u, with a bound on
    // how far rounding can put either it or the slope as NearestOnStep writes it from the exact
    // value.
    struct SlopePolynomial {
        SlopePolynomial(const Segment& s, DVec3 q);
        double At(double m) const { return ((((k5 * m + k4) * m + k3) * m + k2) * m + k1) * m + k0; }
        // +1 or -1 where both surely have that sign, 0 where rounding leaves it open.
        int SignAt(double m) const {
            const double v = At(m);
            return v > error ? 1 : (v < -error ? -1 : 0);
        }
        // Where the slope surely rises all across [u0, u1]: a point `root` of it, and how far
        // from `root` a midpoint must be for the slope's sign there to be that of (midpoint -
        // root). False where the rise is not sure.
        bool Root(double u0, double u1, double g0, double g1, double& root, double& band) const;
        double k5, k4, k3, k2, k1, k0;
        double error;
    };
    // The best step so far: least squared distance, the earliest step on a tie.
    struct Nearest {
        void Offer(const SplineCurve& curve, Vec3 point, int j, bool shortcuts);
        double distanceSq = std::numeric_limits<double>::infinity();
        int step = 0;
        double u = 0.0;
    };
    // Steps one projection keeps for the exact search before falling back to a second walk.
    static constexpr int kCandidates = 32;
    // Distance from `point` to the chord of sample step `step`.
    double ChordDistance(DVec3 point, int step) const;
    SplineSample MakeSample(int segment, double u, Vec3 fallbackForward, float percent) const;

    std::vector<SplinePoint> points_;
    std::vector<Segment> segments_;
    std::vector<Sample> samples_;  // segments_.size() * kSamplesPerSegment + 1 when built
    std::vector<Bounds> bounds_;       // one per segment
    std::vector<Bounds> groupBounds_;  // kGroupsPerSegment per segment
    std::vector<Bounds> spanBounds_;   // one per kSegmentsPerSpan segments
    // Per segment, a lower bound on the distance from its sphere's centre to any chord of the
    // segments more than kNeighbours away: a point near a segment whose bound falls short of that
    // need look no farther than its neighbours.
    static constexpr int kNeighbours = 2;
    std::vector<double> clearance_;
    double maxSlack_ = 0.0;
    // ProjectOnce's scratch, sized when built: a projection allocates nothing. Each step's chord
    // distance, for the groups stamped with the projection's number.
    mutable std::vector<double> chords_;
    mutable std::vector<std::uint64_t> chordsStamp_;
    mutable std::uint64_t projections_ = 0;
    // The step of the latest answer: where a projection with no better guess starts.
    mutable int lastStep_ = 0;
    double totalLength_ = 0.0;
    float length_ = 0.0f;
};
