/*
 * Exercises SplineCurve without the engine fixture: evaluation by percent, lengths, projection of
 * points back to a percent, the frame along the curve, and degenerate or invalid input. Many tests
 * build their curve with CurveThrough from shared point sets, then judge it by geometry known in
 * advance, such as a line or a circle, or by a slower search of the same curve. Percent is a
 * fraction of arc length from 0 to 1, so Project is expected to undo Evaluate wherever the nearest
 * curve point is unique.
 */
#include "engine/spline/SplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

// Gives each point a position only, leaving its up at the default. EXPECT_TRUE records a rejected
// point list but does not stop the test, so a curve is returned either way.
SplineCurve CurveThrough(const std::vector<Vec3>& positions) {
    std::vector<SplinePoint> points;
    for (Vec3 p : positions) points.push_back({p});
    SplineCurve curve;
    EXPECT_TRUE(curve.SetPoints(points));
    return curve;
}

// Points on a circle of `radius` about the origin in the xz plane, from angle 0 to `sweep`.
std::vector<Vec3> ArcPoints(float radius, float sweep, int count) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last point on the full sweep: 7 points over a quarter
        // turn are 15 degrees apart. A count of 1 would divide zero by zero.
        const float a = sweep * static_cast<float>(i) / static_cast<float>(count - 1);
        points.push_back(Vec3(radius * std::cos(a), 0.0f, radius * std::sin(a)));
    }
    return points;
}

// A long descending track with gentle bends in both directions and uneven point spacing.
std::vector<Vec3> LongTrack() {
    std::vector<Vec3> points;
    float x = 0.0f;
    for (int i = 0; i < 24; ++i) {
        // The sine has a period of about 314 units of x, so the track, 546 units long in x, bends
        // both ways.
        points.push_back(Vec3(x + 200.0f, -0.4f * x + 30.0f, 25.0f * std::sin(x * 0.02f)));
        // Gaps run 12, 30, 30 and repeat. With equal gaps, a percent counted in points could pass
        // for one counted in length.
        x += (i % 3 == 0) ? 12.0f : 30.0f;
    }
    return points;
}

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectVec(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Forward, up and right unit length, pairwise orthogonal, and right = cross(up, forward).
void ExpectFrame(const SplineSample& s) {
    EXPECT_TRUE(IsFinite(s.position) && IsFinite(s.forward) && IsFinite(s.up) && IsFinite(s.right))
        << "at " << s.percent;
    EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-4f) << "at " << s.percent;
    EXPECT_NEAR(glm::length(s.up), 1.0f, 1e-4f) << "at " << s.percent;
    EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-4f) << "at " << s.percent;
    // The cross product of two orthogonal unit vectors is itself unit length and orthogonal to
    // both, so matching it covers right's length and angles too.
    ExpectVec(s.right, glm::cross(s.up, s.forward), 1e-4f, "right");
}

}  // namespace

TEST(SplineCurve, TwoPointsMakeAStraightLine) {
    const SplineCurve line = CurveThrough({Vec3(0, 0, 0), Vec3(10, 0, 0)});
    EXPECT_NEAR(line.Length(), 10.0f, 1e-5f);
    ExpectVec(line.Evaluate(0.25f).position, Vec3(2.5f, 0, 0), 1e-5f, "quarter");
    EXPECT_EQ(line.Evaluate(0.0f).position, Vec3(0, 0, 0));
    EXPECT_EQ(line.Evaluate(1.0f).position, Vec3(10, 0, 0));
    // The offset (0, 3, -1) is perpendicular to the line, so the nearest point stays at x = 2.5, a
    // quarter of the way.
    EXPECT_NEAR(line.Project(Vec3(2.5f, 3.0f, -1.0f)), 0.25f, 1e-5f);
}

TEST(SplineCurve, PercentIsAFractionOfLengthNotOfPoints) {
    // Points at x = 0, 1 and 10: a quarter of the length is x = 2.5, well inside the second span.
    const SplineCurve line = CurveThrough({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(10, 0, 0)});
    EXPECT_NEAR(line.Length(), 10.0f, 1e-4f);
    ExpectVec(line.Evaluate(0.25f).position, Vec3(2.5f, 0, 0), 1e-4f, "quarter");
    // Point 1 is halfway by index but only 1 unit along a length of 10, hence 0.1 and not 0.5.
    EXPECT_NEAR(line.PercentAtPoint(1), 0.1f, 1e-5f);
    EXPECT_NEAR(line.Project(Vec3(7.0f, -2.0f, 0.0f)), 0.7f, 1e-5f);
}

TEST(SplineCurve, EndsArePassedExactly) {
    const std::vector<Vec3> points = LongTrack();
    const SplineCurve track = CurveThrough(points);
    // The ends are compared with no tolerance at all. Inner points make a round trip through their
    // percent and are allowed 1e-3.
    EXPECT_EQ(track.Evaluate(0.0f).position, points.front());
    EXPECT_EQ(track.Evaluate(1.0f).position, points.back());
    EXPECT_EQ(track.PercentAtPoint(0), 0.0f);
    EXPECT_EQ(track.PercentAtPoint(track.PointCount() - 1), 1.0f);
    for (int i = 1; i + 1 < track.PointCount(); ++i) {
        ExpectVec(track.Evaluate(track.PercentAtPoint(i)).position, points[static_cast<std::size_t>(i)],
                  1e-3f, "control point");
        // Percents rise strictly here because no two neighbouring points coincide; repeated points
        // share one percent.
        EXPECT_GT(track.PercentAtPoint(i), track.PercentAtPoint(i - 1)) << i;
    }
}

TEST(SplineCurve, QuarterArcFollowsTheCircle) {
    const float radius = 50.0f;
    const SplineCurve arc = CurveThrough(ArcPoints(radius, Math::Pi / 2, 7));
    // A quarter of a circle of radius 50 is about 78.54 long, so the half per cent allowed below
    // is about 0.39.
    const float trueLength = radius * Math::Pi / 2;
    EXPECT_NEAR(arc.Length(), trueLength, trueLength * 0.005f);
    // The mirrored ends straighten the first and last spans a little; between them the curve
    // hugs the circle.
    const float innerStart = arc.PercentAtPoint(1);
    const float innerEnd = arc.PercentAtPoint(arc.PointCount() - 2);
    for (int i = 0; i <= 100; ++i) {
        const SplineSample s = arc.Evaluate(static_cast<float>(i) / 100.0f);
        // Between the second and the second-last point the distance from the centre may be off by
        // 0.01; in the two end spans it may be off by 0.5.
        const bool inner = s.percent >= innerStart && s.percent <= innerEnd;
        EXPECT_NEAR(glm::length(s.position), radius, radius * (inner ? 2e-4f : 0.01f))
            << "at " << s.percent;
        EXPECT_NEAR(s.position.y, 0.0f, 1e-5f) << "at " << s.percent;
        // The tangent of a circle is across its radius.
        if (inner) {
            EXPECT_NEAR(glm::dot(s.forward, glm::normalize(s.position)), 0.0f, 0.003f)
                << "at " << s.percent;
        }
        ExpectFrame(s);
    }
}

TEST(SplineCurve, EqualPercentStepsCoverEqualDistances) {
    const SplineCurve track = CurveThrough(LongTrack());
    const int steps = 400;
    const float step = track.Length() / steps;
    float walked = 0.0f;
    Vec3 previous = track.Evaluate(0.0f).position;
    for (int i = 1; i <= steps; ++i) {
        const Vec3 p = track.Evaluate(static_cast<float>(i) / steps).position;
        // A chord is never longer than its arc. With steps this short the two nearly agree, so
        // uneven chords would mean that percent does not advance evenly with length.
        EXPECT_NEAR(glm::length(p - previous), step, step * 0.01f) << "step " << i;
        walked += glm::length(p - previous);
        previous = p;
    }
    // Summing the chords also checks Length() against a measure that does not come from the
    // curve's own length figures.
    EXPECT_NEAR(walked, track.Length(), track.Length() * 1e-4f);
}

TEST(SplineCurve, LengthBetweenPercents) {
    const SplineCurve track = CurveThrough(LongTrack());
    const float total = track.Length();
    // Swapped arguments give the same positive distance, and percents outside 0 to 1 are clamped:
    // 0.9 to 5 counts as 0.9 to 1, a tenth of the total.
    const struct { float from, to, expected; } cases[] = {
        {0.0f, 1.0f, total},         {0.2f, 0.7f, 0.5f * total}, {0.7f, 0.2f, 0.5f * total},
        {0.4f, 0.4f, 0.0f},          {-1.0f, 2.0f, total},       {0.9f, 5.0f, 0.1f * total},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(track.Length(c.from, c.to), c.expected, total * 1e-5f) << c.from << " to " << c.to;
}

// Points on the curve and points beside it (along right and up, closer than any bend's radius, so
// the nearest curve point stays the same) project back to the percent they came from.
TEST(SplineCurve, ProjectRecoversThePercentOnLongAndFoldedCurves) {
    const struct { const char* name; std::vector<Vec3> points; } curves[] = {
        {"long track", LongTrack()},
        // Legs 12 apart, tightest bend radius about 3.
        {"hairpin", {Vec3(0, 0, 0), Vec3(50, -4, 0), Vec3(60, -5, 3), Vec3(60, -6, 9),
                     Vec3(50, -7, 12), Vec3(0, -11, 12)}},
        {"quarter arc", ArcPoints(50.0f, Math::Pi / 2, 7)},
    };
    // The largest offset is 2, which stays inside the hairpin's tightest bend of about 3; the
    // diagonal one is about 1.8 long. A larger offset could pass the centre of a bend and make
    // another part of the curve nearest.
    const struct { float right, up; } offsets[] = {{0, 0}, {2.0f, 0}, {-2.0f, 0}, {1.0f, 1.5f}};
    for (const auto& c : curves) {
        const SplineCurve curve = CurveThrough(c.points);
        for (int i = 0; i <= 60; ++i) {
            const float p = static_cast<float>(i) / 60.0f;
            const SplineSample s = curve.Evaluate(p);
            for (const auto& o : offsets) {
                const Vec3 q = s.position + s.right * o.right + s.up * o.up;
                // Multiplying by the length turns the percent error into a distance, so the one
                // limit of 1e-3 means the same on curves of different lengths.
                const float error = std::abs(curve.Project(q) - p) * curve.Length();
                EXPECT_LT(error, 1e-3f) << c.name << " at " << p << " offset " << o.right << ","
                                        << o.up;
            }
        }
    }
}

// Points anywhere around the curve, near it, between the legs of a fold and far off, project onto
// a point no farther than the nearest of a dense walk along the curve: skipping the parts of the
// curve that cannot be nearest never skips the part that is.
TEST(SplineCurve, ProjectFindsTheNearestPointFromAnywhere) {
    const struct { const char* name; std::vector<Vec3> points; } curves[] = {
        {"long track", LongTrack()},
        {"hairpin", {Vec3(0, 0, 0), Vec3(50, -4, 0), Vec3(60, -5, 3), Vec3(60, -6, 9),
                     Vec3(50, -7, 12), Vec3(0, -11, 12)}},
        {"short piece", {Vec3(0, 0, 0), Vec3(1.5f, -0.2f, 0.1f), Vec3(3, -0.5f, 0)}},
    };
    constexpr int kWalk = 20000;
    // Nine steps per axis make 729 query points per curve, each measured against all 20001 points
    // of the walk. Raising either constant multiplies the test's running time.
    constexpr int kGrid = 9;
    for (const auto& c : curves) {
        const SplineCurve curve = CurveThrough(c.points);
        std::vector<Vec3> walk;
        // The box starts inside out, so the first walked point sets both corners.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i <= kWalk; ++i) {
            walk.push_back(curve.Evaluate(static_cast<float>(i) / kWalk).position);
            lo = glm::min(lo, walk.back());
            hi = glm::max(hi, walk.back());
        }
        // The fixed 2 units give room even along an axis where the curve is nearly flat, and the
        // fifth of the extent takes queries well outside a long curve.
        const Vec3 margin = 0.2f * (hi - lo) + Vec3(2.0f);
        lo -= margin;
        hi += margin;
        for (int ix = 0; ix < kGrid; ++ix)
            for (int iy = 0; iy < kGrid; ++iy)
                for (int iz = 0; iz < kGrid; ++iz) {
                    const Vec3 f(ix, iy, iz);
                    // The shift of 0.37 keeps queries off the cell corners and centres, where
                    // symmetry could hide a mistake. The fractions run from 0.37 / 9 = 0.04 to
                    // 8.37 / 9 = 0.93, so queries stay within the widened box.
                    const Vec3 q = lo + (hi - lo) * (f + 0.37f) / static_cast<float>(kGrid);
                    float nearest = std::numeric_limits<float>::max();
                    for (Vec3 w : walk) nearest = std::min(nearest, glm::length(w - q));
                    const float found = glm::length(curve.Evaluate(curve.Project(q)).position - q);
                    // The check is one-sided because Project is not tied to the walked points and
                    // may well find a nearer one. Only a farther answer is wrong.
                    EXPECT_LE(found, nearest + 1e-3f) << c.name << " from " << q.x << "," << q.y << "," << q.z;
                }
    }
}

// However the search starts, it gives exactly the plain search's answer: on folds, where two legs
// are nearly as near, and behind a repeated start point, where every step of the repeats is as
// near as the next (more than the search keeps at once) and the earliest must win.
TEST(SplineCurve, ProjectFromAnyStartMatchesTheFullSearch) {
    const struct { const char* name; std::vector<Vec3> points; Vec3 centre; float spread; } curves[] = {
        {"long track", LongTrack(), Vec3(400, 0, 0), 250.0f},
        {"hairpin", {Vec3(0, 0, 0), Vec3(50, -4, 0), Vec3(60, -5, 3), Vec3(60, -6, 9),
                     Vec3(50, -7, 12), Vec3(0, -11, 12)}, Vec3(30, -5, 6), 40.0f},
        {"repeated start", {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(20, -1, 3)},
         Vec3(-3, 0, 0), 4.0f},
    };
    // A fixed seed repeats the same queries from run to run, so a failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), side(-1.0f, 1.0f);
    for (const auto& c : curves) {
        const SplineCurve curve = CurveThrough(c.points);
        for (int i = 0; i < 300; ++i) {
            const Vec3 q = c.centre + c.spread * Vec3(side(random), 0.2f * side(random), side(random));
            // The start is drawn independently of q, so it is often far away or on the wrong leg
            // of a fold. It may change how the search proceeds but not one bit of its result.
            const float start = unit(random);
            // Both forms on fresh copies, as the curve remembers the points it was asked about.
            const float expected = curve.ProjectByFullSearch(q);
            EXPECT_EQ(SplineCurve(curve).Project(q, start), expected) << c.name << " from " << start;
            EXPECT_EQ(SplineCurve(curve).Project(q), expected) << c.name;
        }
    }
}

TEST(SplineCurve, ProjectBeyondTheEndsGivesExactlyZeroAndOne) {
    const SplineCurve track = CurveThrough(LongTrack());
    const SplineSample start = track.Evaluate(0.0f);
    const SplineSample end = track.Evaluate(1.0f);
    // Stepping back along the tangent leaves the start as the nearest point, and the added up must
    // not shift that. The result has to be exactly 0, as a tiny positive percent would fail.
    EXPECT_EQ(track.Project(start.position - start.forward * 5.0f + start.up), 0.0f);
    EXPECT_EQ(track.Project(start.position), 0.0f);
    EXPECT_EQ(track.Project(end.position + end.forward * 5.0f - end.right), 1.0f);
    EXPECT_EQ(track.Project(end.position), 1.0f);
}

TEST(SplineCurve, FrameFollowsTheGivenUps) {
    // The line runs along +x, so an up loses its x part and is normalised: (1, 1, 0) and (-2, 2,
    // 0) both become (0, 1, 0). Between differing ups the direction turns with percent, so halfway
    // from +y to +z is (0, 1, 1) normalised. Right follows as cross(up, forward): for up +z that
    // is (0, 1, 0).
    const struct {
        const char* name; Vec3 up0, up1; float percent; Vec3 up, right;
    } cases[] = {
        {"default up", Vec3(0, 1, 0), Vec3(0, 1, 0), 0.3f, Vec3(0, 1, 0), Vec3(0, 0, -1)},
        {"up +z", Vec3(0, 0, 1), Vec3(0, 0, 1), 0.3f, Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {"tilted up straightened", Vec3(1, 1, 0), Vec3(-2, 2, 0), 0.5f, Vec3(0, 1, 0), Vec3(0, 0, -1)},
        {"halfway between ups", Vec3(0, 1, 0), Vec3(0, 0, 1), 0.5f,
         glm::normalize(Vec3(0, 1, 1)), glm::normalize(Vec3(0, 1, -1))},
        {"at the second up", Vec3(0, 1, 0), Vec3(0, 0, 1), 1.0f, Vec3(0, 0, 1), Vec3(0, 1, 0)},
    };
    for (const auto& c : cases) {
        SplineCurve line;
        // A rejected point list ends the test here, since the checks below would otherwise judge a
        // curve without these points.
        ASSERT_TRUE(line.SetPoints({{Vec3(0, 0, 0), c.up0}, {Vec3(10, 0, 0), c.up1}}));
        const SplineSample s = line.Evaluate(c.percent);
        ExpectVec(s.forward, Vec3(1, 0, 0), 1e-5f, c.name);
        ExpectVec(s.up, c.up, 1e-5f, c.name);
        ExpectVec(s.right, c.right, 1e-5f, c.name);
    }
}

TEST(SplineCurve, EmptyAndSinglePointCurves) {
    const SplineCurve empty;
    // With no points at all, evaluation still returns a usable frame: the one a level line along
    // +x would have, placed at the origin.
    const SplineSample none = empty.Evaluate(0.5f);
    EXPECT_EQ(empty.PointCount(), 0);
    EXPECT_EQ(none.position, Vec3(0, 0, 0));
    EXPECT_EQ(none.forward, Vec3(1, 0, 0));
    EXPECT_EQ(none.up, Vec3(0, 1, 0));
    EXPECT_EQ(none.right, Vec3(0, 0, -1));
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.Project(Vec3(3, 4, 5)), 0.0f);

    const SplineCurve single = CurveThrough({Vec3(1, 2, 3)});
    // A single point has no direction and no length, so any percent gives that point with the same
    // fallback frame, and any projection gives 0 without dividing by the length.
    const SplineSample only = single.Evaluate(0.7f);
    EXPECT_EQ(only.position, Vec3(1, 2, 3));
    EXPECT_EQ(only.forward, Vec3(1, 0, 0));
    EXPECT_EQ(only.right, Vec3(0, 0, -1));
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_EQ(single.Project(Vec3(9, 9, 9)), 0.0f);
    EXPECT_EQ(single.PercentAtPoint(0), 0.0f);
}

TEST(SplineCurve, RepeatedPointsGiveNoNaNAndNoExtraLength) {
    const Vec3 a(0, 0, 0), b(10, -2, 4), c(20, -3, 0);
    // Each case removes something the frame is normally built from: repeats leave spans of zero
    // length, doubling back reverses the direction at b, and a vertical line runs parallel to the
    // default up, so taking the forward part out of that up leaves nothing.
    const struct { const char* name; std::vector<Vec3> points; } cases[] = {
        {"doubled points", {a, a, b, b, c, c}},
        {"all one point", {b, b, b}},
        {"doubling back", {a, b, a}},
        {"straight down", {Vec3(0, 0, 0), Vec3(0, -10, 0)}},
    };
    for (const auto& k : cases) {
        const SplineCurve curve = CurveThrough(k.points);
        EXPECT_TRUE(std::isfinite(curve.Length())) << k.name;
        EXPECT_EQ(curve.Evaluate(0.0f).position, k.points.front()) << k.name;
        EXPECT_EQ(curve.Evaluate(1.0f).position, k.points.back()) << k.name;
        for (int i = 0; i <= 50; ++i) ExpectFrame(curve.Evaluate(static_cast<float>(i) / 50.0f));
        EXPECT_TRUE(std::isfinite(curve.Project(Vec3(5, 5, 5)))) << k.name;
    }

    // A doubled point is the same curve as a single one.
    const SplineCurve doubled = CurveThrough({a, a, b, b, c, c});
    const SplineCurve clean = CurveThrough({a, b, c});
    EXPECT_NEAR(doubled.Length(), clean.Length(), 1e-4f);
    ExpectVec(doubled.Evaluate(0.3f).position, clean.Evaluate(0.3f).position, 1e-4f, "doubled");
    // Indices count the repeats: 0 and 1 are both a, 2 and 3 both b, 4 and 5 both c. Repeats add
    // no length, so each pair shares a percent.
    EXPECT_EQ(doubled.PercentAtPoint(1), 0.0f);
    EXPECT_EQ(doubled.PercentAtPoint(2), doubled.PercentAtPoint(3));
    EXPECT_EQ(doubled.PercentAtPoint(5), 1.0f);
    EXPECT_EQ(CurveThrough({b, b, b}).Length(), 0.0f);
}

TEST(SplineCurve, BadInputIsReported) {
    // The capture lives for the whole test and its error list is never cleared, so the expected
    // counts below add up: 1, 2, 3, 4. A step inserted between them shifts the later ones.
    LogCapture log;
    SplineCurve curve = CurveThrough({Vec3(0, 0, 0), Vec3(10, 0, 0)});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN coordinate rejects the whole list, and the message names the point by its zero-based
    // index.
    EXPECT_FALSE(curve.SetPoints({{Vec3(0, 0, 0)}, {Vec3(nan, 0, 0)}}));
    // This has to be an ASSERT, because the next line reads errors[0].
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("control point 1"), std::string::npos) << log.errors[0];
    EXPECT_EQ(curve.PointCount(), 2);  // the previous curve stays
    EXPECT_NEAR(curve.Length(), 10.0f, 1e-5f);

    // A query that is not finite is answered with 0 and one logged error; NaN is not passed on to
    // the caller.
    EXPECT_EQ(curve.Project(Vec3(nan, 0, 0)), 0.0f);
    EXPECT_EQ(log.errors.size(), 2u);

    EXPECT_EQ(curve.Point(7).position, Vec3(10, 0, 0));  // clamped to the last point
    EXPECT_EQ(log.errors.size(), 3u);

    // Unlike a NaN position, a zero up does not reject the list: SetPoints returns true, logs one
    // error and uses +y for that point.
    ASSERT_TRUE(curve.SetPoints({{Vec3(0, 0, 0), Vec3(0)}, {Vec3(10, 0, 0)}}));
    EXPECT_EQ(log.errors.size(), 4u);
    ExpectVec(curve.Evaluate(0.0f).up, Vec3(0, 1, 0), 1e-6f, "zero up replaced");
}
