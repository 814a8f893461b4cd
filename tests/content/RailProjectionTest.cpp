// The projection every rider's paint stroke makes, on the shipped rails: however it is started,
// it gives exactly the answer of the plain search over the whole table.
#include <random>

#include "TrackCatalogue.h"

namespace {

TEST_F(TrackCatalogueTest, RailProjectionsMatchTheFullSearchFromAnyStart) {
    std::mt19937 random(18);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), side(-1.0f, 1.0f);
    int rails = 0;
    for (const std::string& name : names) {
        for (const TrackRailData& rail : Data(name).rails) {
            SplineCurve curve;
            std::vector<SplinePoint> points;
            for (Vec3 p : rail.points) points.push_back({p});
            ASSERT_TRUE(curve.SetPoints(points));
            ++rails;
            const float reach = rail.tube.radius + 2.0f;
            for (int i = 0; i < 400; ++i) {
                const float percent = unit(random);
                const SplineSample s = curve.Evaluate(percent);
                // Mostly where riders are (on the floor, or in the air over it), now and then far off.
                const float scale = i % 8 == 0 ? 10.0f * reach : reach;
                const Vec3 q = s.position + scale * (side(random) * s.right + side(random) * s.up) +
                               0.5f * side(random) * s.forward;
                const float expected = curve.ProjectByFullSearch(q);
                // Started from near the answer (a rider's previous frame), from anywhere, or from
                // the curve's latest answer. One start a point: the curve remembers recent points.
                if (i % 3 == 2) {
                    ASSERT_EQ(curve.Project(q), expected) << name << "/" << rail.name;
                } else {
                    const float start = i % 3 == 0 ? percent + 0.02f * side(random) : unit(random);
                    ASSERT_EQ(curve.Project(q, start), expected) << name << "/" << rail.name << " from " << start;
                }
            }
        }
    }
    EXPECT_GT(rails, 20);
}

}  // namespace
