/*
 * Checks how a LevelSegment works out its end and its lowest point from the splines beneath it.
 * The first tests measure live objects placed in the scene, where local rail ends must come back
 * as world positions. The later ones measure a Template through the static CalculateEndPosition,
 * which builds a temporary copy and, for registered templates, remembers the result. In the live
 * tests CalculateEndPosition is called before LowestPoint is read.
 */
#include <gtest/gtest.h>

#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "game/level/LevelSegment.h"
#include "support/EngineFixture.h"

namespace {

class LevelSegmentTest : public EngineTest {
protected:
    // A piece at `origin` with one rail per entry, each rail from the origin to its end (local).
    LevelSegment& Piece(Vec3 origin, std::initializer_list<Vec3> railEnds) {
        SceneObject& root = SceneObject::Create("piece");
        root.transform().SetPosition(origin);
        auto& segment = root.AddComponent<LevelSegment>();
        for (const Vec3 end : railEnds) {
            SceneObject& rail = SceneObject::Create("rail", &root.transform());
            rail.AddComponent<Spline>().SetPoints({{Vec3(0)}, {end * 0.5f}, {end}});
        }
        return segment;
    }
};

// Compares within a small tolerance, since positions pass through transforms and spline
// evaluation.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(LevelSegmentTest, EndAndLowestPointFromTheRailEnds) {
    const struct {
        const char* name;
        std::vector<Vec3> rails;
        Vec3 end;
        float lowestY;
    } cases[] = {
        {"one rail going down", {{20, -5, 0}}, {120, 5, 0}, 5.0f},
        {"one rail going up", {{20, 5, 0}}, {120, 15, 0}, 10.0f},  // lowest stays at the root
        {"all rails end above and behind", {{-3, 2, 0}, {-1, 1, 0}}, {100, 10, 0}, 10.0f},
        // The longest-reaching rail is the end; the lowest end may be another rail's.
        {"two rails", {{30, -2, 0}, {25, -9, 0}}, {130, 8, 0}, 1.0f},
        {"ties keep the earlier", {{30, -2, 1}, {30, -2, 2}}, {130, 8, 1}, 8.0f},
    };
    for (const auto& c : cases) {
        SceneObject& root = SceneObject::Create(c.name);
        // The root is away from the origin to tell local from world results: a rail end of (20,
        // -5, 0) becomes (120, 5, 0). Rails that end behind x 100 leave the end at the root
        // itself, and rails that only climb leave the lowest point at the root's y of 10.
        root.transform().SetPosition(Vec3(100, 10, 0));
        auto& segment = root.AddComponent<LevelSegment>();
        for (const Vec3 end : c.rails)
            SceneObject::Create("rail", &root.transform()).AddComponent<Spline>().SetPoints({{Vec3(0)}, {end}});
        SCOPED_TRACE(c.name);
        ExpectNear(segment.CalculateEndPosition(), c.end);
        EXPECT_NEAR(segment.LowestPoint(), c.lowestY, 1e-4f);
    }
}

TEST_F(LevelSegmentTest, AMarkedLowestPointIgnoresTheRails) {
    LevelSegment& segment = Piece(Vec3(0), {{10, -4, 0}});
    SceneObject& marker = SceneObject::Create("lowest", &segment.transform());
    marker.transform().SetLocalPosition(Vec3(5, -20, 0));
    // The rail alone would give -4. With the marker set, its world height of -20 is the answer.
    segment.lowestPointTransform = marker;
    segment.CalculateEndPosition();
    EXPECT_FLOAT_EQ(segment.LowestPoint(), -20.0f);
}

TEST_F(LevelSegmentTest, TemplatesAreMeasuredFromTheirOrigin) {
    const Template piece{"drop", [](SceneObject& root) {
                             root.AddComponent<LevelSegment>();
                             SceneObject::Create("rail", &root.transform())
                                 .AddComponent<Spline>()
                                 .SetPoints({{Vec3(0)}, {Vec3(40, -12, 0)}});
                         }};
    float lowest = 0.0f;
    ExpectNear(LevelSegment::CalculateEndPosition(piece, &lowest), Vec3(40, -12, 0));
    EXPECT_FLOAT_EQ(lowest, -12.0f);
    // The temporary copy is removed during a frame step, so the count is taken after one.
    Frames(1);
    EXPECT_EQ(engine.ObjectCount(), 0);  // the measured copy is gone
}

// A registered piece is built for measuring once, and again once the name holds another piece.
TEST_F(LevelSegmentTest, ARegisteredPieceKeepsItsMeasureUntilReplaced) {
    int builds = 0;
    const auto drop = [&builds](float y) {
        return Template{"measured drop", [&builds, y](SceneObject& root) {
                            ++builds;
                            root.AddComponent<LevelSegment>();
                            SceneObject::Create("rail", &root.transform())
                                .AddComponent<Spline>()
                                .SetPoints({{Vec3(0)}, {Vec3(40, y, 0)}});
                        }};
    };
    TemplateRegistry::Register(drop(-12.0f));
    // This reference stays on the registry's entry for the name. Registering another piece under
    // that name changes what it refers to, which is why the second measurement below uses it
    // unchanged.
    const Template& piece = *TemplateRegistry::Find("measured drop");
    float lowest = 0.0f;
    // The second pass has to return both the end and the lowest height from the remembered
    // measure, as the builder may run only once.
    for (int i = 0; i < 2; ++i) {
        ExpectNear(LevelSegment::CalculateEndPosition(piece, &lowest), Vec3(40, -12, 0));
        EXPECT_FLOAT_EQ(lowest, -12.0f);
    }
    EXPECT_EQ(builds, 1);

    TemplateRegistry::Register(drop(-30.0f));  // the same slot, another piece
    ExpectNear(LevelSegment::CalculateEndPosition(piece, &lowest), Vec3(40, -30, 0));
    EXPECT_FLOAT_EQ(lowest, -30.0f);
    EXPECT_EQ(builds, 2);
    TemplateRegistry::Register(Template{"measured drop", {}});  // no builder left pointing here
}

}  // namespace
