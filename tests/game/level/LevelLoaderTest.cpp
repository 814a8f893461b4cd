#include "game/level/LevelLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"
#include "game/level/Fog.h"
#include "game/level/LevelSegment.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/FinishLineTrigger.h"
#include "support/EngineFixture.h"

namespace {

// A piece whose one rail runs from its origin to `end`, over a floor box on layer 9 that coin
// rays can hit.
Template Piece(const char* name, Vec3 end, float width) {
    // The builder runs later, when the template is instantiated, so it captures `end` and `width`
    // by value; references would dangle once this call returns.
    return Template{name, [end, width](SceneObject& root) {
                        root.AddComponent<LevelSegment>();
                        SceneObject& rail = SceneObject::Create("Rail", &root.transform());
                        // The middle point sits at half of `end`, which makes the rail a straight
                        // line.
                        rail.AddComponent<Spline>().SetPoints({{Vec3(0)}, {end * 0.5f}, {end}});
                        SceneObject& floor = SceneObject::Create("Floor", &root.transform());
                        floor.SetLayer(9);
                        // The floor is level even under a sloping rail. For an end of (10, -1, 0)
                        // the box is centred at (5, -1, 0), so its top face is at y -0.5, the
                        // height of the rail's midpoint.
                        floor.transform().SetLocalPosition(Vec3(end.x * 0.5f, end.y * 0.5f - 0.5f, 0));
                        floor.AddComponent<BoxCollider>().SetSize(Vec3(end.x, 1.0f, width));
                    }};
}

// Gives a bare root that can be found by name. The scale matters for the floor slab, whose depth
// the loader is expected to keep while it changes the length.
Template Marker(const char* name, Vec3 scale = Vec3(1.0f)) {
    return Template{name, [scale](SceneObject& root) { root.transform().SetLocalScale(scale); }};
}

// The pointers refer to components on engine objects, so a test that clears the scene between two
// builds has to spare the loader, the finish area and the fog plane.
class LevelLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        // Coin and decoration tests depend on the sequence of draws; a fixed seed makes each test
        // independent of the ones run before it.
        Random::InitState(7);
        SceneObject& o = SceneObject::Create("LevelLoader");
        loader = &o.AddComponent<LevelLoader>();
        loader->splitEnterPrefab = Marker("SplitEnter");
        loader->splitExitPrefab = Marker("SplitExit");
        loader->coinPrefab = Marker("Coin");
        loader->baseFloorPrefab = Marker("BaseFloor", Vec3(1, 1, 14));

        SceneObject& area = SceneObject::Create("FinishArea");
        // z 3 is the middle of the four lanes at z 0, 2, 4 and 6. Single-lane pieces, splits and
        // floor slabs are expected on the same line.
        area.transform().SetPosition(Vec3(0, 0, 3));
        finish = &area.AddComponent<FinishLineTrigger>();
        SceneObject& segment = SceneObject::Create("Segment", &area.transform());
        finish->finishLineSegments.push_back(&segment.AddComponent<FinishLineSegment>());
        loader->finishLine = finish;

        SceneObject& fogPlane = SceneObject::Create("Fog");
        fogPlane.transform().SetPosition(Vec3(50, 0, 3));
        fog = &fogPlane.AddComponent<Fog>();
        loader->fog = fog;
    }

    // ASSERT_TRUE leaves only this helper when it fails, so the calling test still runs on. The
    // 400-frame limit keeps a build that never finishes from hanging the run; thirty pieces at
    // three frames each need about 90.
    void Build(std::vector<SegmentData> segments, bool allowCoins = false) {
        LevelData data;
        data.AllowCoins = allowCoins;
        data.Segments = std::move(segments);
        loader->LoadLevel(std::move(data));
        for (int i = 0; i < 400 && !loader->IsBuilt(); ++i) Frames(1);
        Frames(10);  // coin rows finish a few frames after their piece
        ASSERT_TRUE(loader->IsBuilt());
    }

    // Only parentless objects count, so the parts inside a piece, such as its rail and floor, are
    // not found by this lookup.
    std::vector<SceneObject*> Named(const std::string& name) const {
        std::vector<SceneObject*> out;
        for (SceneObject* o : engine.objects())
            if (o != nullptr && o->name() == name && o->transform().parent() == nullptr) out.push_back(o);
        return out;
    }
    // Finds pieces by their component instead of their name, so pieces from different templates
    // are counted together. Four-lane entries contribute four pieces each.
    std::vector<LevelSegment*> Pieces() const {
        std::vector<LevelSegment*> out;
        for (SceneObject* o : engine.objects())
            if (o != nullptr)
                if (LevelSegment* s = o->GetComponent<LevelSegment>()) out.push_back(s);
        return out;
    }

    // What the build has made so far: pieces, splits, floor slabs, coins, and whether the finish
    // area is out.
    std::string Made() const {
        // Putting every count into one string lets a frame be compared in a single check, and a
        // mismatch prints the whole state of the build.
        return "pieces " + std::to_string(Pieces().size()) + ", splits " +
               std::to_string(Named("SplitEnter").size() + Named("SplitExit").size()) + ", floors " +
               std::to_string(Named("BaseFloor").size()) + ", coins " + std::to_string(Named("Coin").size()) +
               (finish->sceneObject().activeSelf() ? ", finish" : "");
    }
    // Seeds the generator so that the next coin attempt places a row.
    static void SeedForACoinRow(unsigned seed = 1) {
        // Tries seeds upward until the first draw is below 0.15, which takes about seven tries on
        // average. The seed is then set again because the test draw used up that value; without
        // this the coin attempt would see the second draw. Nothing else may draw between this call
        // and the attempt.
        for (;; ++seed) {
            Random::InitState(seed);
            if (Random::Value() < 0.15f) break;
        }
        Random::InitState(seed);
    }

    LevelLoader* loader = nullptr;
    FinishLineTrigger* finish = nullptr;
    Fog* fog = nullptr;
    // SegmentData is given the address of these templates, so they are fixture members that live
    // as long as the test does.
    const Template straight = Piece("Straight", Vec3(10, -1, 0), 1.6f);
    const Template wide = Piece("Wide", Vec3(8, -2, 0), 8.0f);
};

void ExpectAt(const SceneObject& o, Vec3 p) {
    const Vec3 q = o.transform().position();
    EXPECT_NEAR(q.x, p.x, 1e-4f) << o.name();
    EXPECT_NEAR(q.y, p.y, 1e-4f) << o.name();
    EXPECT_NEAR(q.z, p.z, 1e-4f) << o.name();
}

TEST_F(LevelLoaderTest, OneSingleLanePiece) {
    // The piece ends 8 along and 2 down. The slab is centred at half that length, x 4, and half a
    // unit below the end height, y -2.5, while the finish area moves to the end itself.
    Build({SegmentData(&wide, true)});
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    ExpectAt(pieces[0]->sceneObject(), Vec3(0, 0, 3));
    EXPECT_TRUE(Named("SplitEnter").empty());
    EXPECT_TRUE(Named("SplitExit").empty());
    const auto floors = Named("BaseFloor");
    ASSERT_EQ(floors.size(), 1u);
    ExpectAt(*floors[0], Vec3(4, -2.5f, 3));
    EXPECT_EQ(floors[0]->transform().localScale(), Vec3(8, 1, 14)) << "length of the piece, the template's depth";
    ExpectAt(finish->sceneObject(), Vec3(8, -2, 3));
    EXPECT_TRUE(finish->sceneObject().activeSelf());
}

TEST_F(LevelLoaderTest, TwoFourLanePiecesJoinEndToEnd) {
    // Two entries of four lanes make eight pieces. The first row starts at (0, 0), the second at
    // the first one's end (10, -1), and the finish lands at twice the offset, (20, -2).
    Build({SegmentData(&straight, false), SegmentData(&straight, false)});
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 8u);
    // Float keys are compared exactly. That works here because the lanes are expected on whole
    // multiples of 2, so any drift in z would show up as an extra key.
    std::map<float, int> lanes;
    for (LevelSegment* p : pieces) {
        const Vec3 at = p->transform().position();
        ++lanes[at.z];
        EXPECT_TRUE((at.x == 0.0f && at.y == 0.0f) || (std::abs(at.x - 10.0f) < 1e-4f && std::abs(at.y + 1.0f) < 1e-4f));
    }
    EXPECT_EQ(lanes, (std::map<float, int>{{0.0f, 2}, {2.0f, 2}, {4.0f, 2}, {6.0f, 2}}));
    EXPECT_TRUE(Named("SplitEnter").empty());
    ExpectAt(finish->sceneObject(), Vec3(20, -2, 3));
}

TEST_F(LevelLoaderTest, SplitsWhereTheLaneCountChanges) {
    // The first piece ends at (10, -1), where the lanes merge. The wide piece adds (8, -2), so
    // they part again at (18, -3). The piece count is 4 + 1 + 4 = 9.
    Build({SegmentData(&straight, false), SegmentData(&wide, true), SegmentData(&straight, false)});
    const auto enter = Named("SplitEnter");
    const auto exit = Named("SplitExit");
    ASSERT_EQ(enter.size(), 1u);
    ASSERT_EQ(exit.size(), 1u);
    ExpectAt(*enter[0], Vec3(10, -1, 3));
    ExpectAt(*exit[0], Vec3(18, -3, 3));
    EXPECT_EQ(Pieces().size(), 9u);
}

TEST_F(LevelLoaderTest, EachPieceTakesItsFramesAndASplitOneMore) {
    // Four lanes, one lane, four lanes: frame by frame from the call (whose first step runs at
    // once), three frames a piece and one for each split.
    const char* const frames[] = {
        "pieces 1, splits 0, floors 0, coins 0",          // lane 0 of the first piece
        "pieces 1, splits 0, floors 0, coins 0",
        "pieces 4, splits 0, floors 0, coins 0",          // lanes 1 to 3 in one frame
        "pieces 4, splits 1, floors 1, coins 0",          // its floor, then the split
        "pieces 5, splits 1, floors 1, coins 0",          // the single-lane piece
        "pieces 5, splits 1, floors 1, coins 0",
        "pieces 5, splits 1, floors 1, coins 0",
        "pieces 5, splits 2, floors 2, coins 0",
        "pieces 6, splits 2, floors 2, coins 0",
        "pieces 6, splits 2, floors 2, coins 0",
        "pieces 9, splits 2, floors 2, coins 0",
        "pieces 9, splits 2, floors 3, coins 0, finish",
    };
    LevelData data;
    data.Segments = {SegmentData(&straight, false), SegmentData(&wide, true), SegmentData(&straight, false)};
    loader->LoadLevel(data);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        // The state is compared before the frame is stepped, so index 0 is what LoadLevel made
        // before returning. The finish shows at index 11: three pieces of three frames plus two
        // splits.
        EXPECT_EQ(Made(), frames[i]) << "frame " << i;
        Frames(1);
    }
    EXPECT_TRUE(loader->IsBuilt());

    // A coin row's rays go down five frames after the lane-0 piece they aim at was made: two
    // before the attempt, three inside the coin routine.
    for (SceneObject* o : engine.objects())
        if (o != nullptr && o != &loader->sceneObject() && o->transform().parent() == nullptr &&
            o != &finish->sceneObject() && o != &fog->sceneObject())
            engine.Destroy(*o);
    // Destroy takes effect during a frame step, so one frame has to pass before names are counted
    // again.
    Frames(1);
    // The seed is set after that frame and directly before LoadLevel, so that the wanted draw is
    // still the next one when the coin attempt comes.
    SeedForACoinRow();
    data.AllowCoins = true;
    data.Segments = {SegmentData(&straight, false)};
    loader->LoadLevel(data);
    const int coinsAt[] = {0, 0, 0, 0, 0, 5};
    for (std::size_t i = 0; i < std::size(coinsAt); ++i) {
        EXPECT_EQ(Named("Coin").size(), static_cast<std::size_t>(coinsAt[i])) << "frame " << i;
        Frames(1);
    }
}

TEST_F(LevelLoaderTest, ACoinRowStartsUpToFiveUnitsInAndSpacesItsCoinsTwoApart) {
    // The piece is flat and 20 units long. A row that starts at most 5 units in has its last coin
    // at 5 + 4 * 2 = 13, so all five rays have floor beneath them.
    LevelSegment& piece = loader->CreateLevelSegment(Piece("Long", Vec3(20, 0, 0), 1.6f), Vec3(0, 0, 0));
    Frames(2);
    // Each extreme starts at the opposite end of the allowed range, so rows inside it can only
    // pull them apart.
    float nearest = 5.0f;
    float farthest = 0.0f;
    for (unsigned row = 0; row < 60; ++row) {
        // Every row begins its seed search 1000 further on. A search normally ends after a few
        // tries, so the 60 rows use different seeds and get different start offsets.
        SeedForACoinRow(1 + 1000 * row);
        loader->AttemptAddingCoinsToSegment(piece);
        // The coin routine casts its rays three frames after the attempt.
        Frames(3);
        std::vector<float> xs;
        for (const SceneObject* c : Named("Coin")) xs.push_back(c->transform().position().x);
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), 5u) << "row " << row;
        for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], xs[0] + 2.0f * static_cast<float>(k), 1e-4f);
        EXPECT_GE(xs[0], 0.0f);
        EXPECT_LE(xs[0], 5.0f);
        nearest = std::min(nearest, xs[0]);
        farthest = std::max(farthest, xs[0]);
        // Removed at once, without a frame step, so that the next row's count starts from zero.
        for (SceneObject* c : Named("Coin")) engine.DestroyNow(*c);
    }
    // With offsets spread evenly over 5 units, the chance that none of 60 rows falls in the first
    // half unit is 0.9 to the power 60, about 0.2 percent.
    EXPECT_LT(nearest, 0.5f) << "rows start anywhere from the piece's start...";
    EXPECT_GT(farthest, 4.5f) << "...to five units in";
}

TEST_F(LevelLoaderTest, CoinsOnlyWhereAllowedAndOnTheFloor) {
    // With a 15 percent chance per piece, 30 pieces average 4.5 rows, and the chance of no row at
    // all is below 1 percent.
    std::vector<SegmentData> many(30, SegmentData(&straight, false));
    Build(many, false);
    EXPECT_TRUE(Named("Coin").empty());

    // Clears the first build but keeps the three objects the loader and the fixture still point
    // to. Child objects are skipped here because they belong to a root.
    for (SceneObject* o : engine.objects())
        if (o != nullptr && o != &loader->sceneObject() && o->transform().parent() == nullptr &&
            o != &finish->sceneObject() && o != &fog->sceneObject())
            engine.Destroy(*o);
    Frames(1);
    Build(many, true);
    const auto coins = Named("Coin");
    ASSERT_FALSE(coins.empty()) << "one piece in about seven gets a row";
    EXPECT_EQ(coins.size() % 5, 0u) << "every ray of a row lands on the lane-0 floor";
    for (const SceneObject* c : coins) EXPECT_NEAR(c->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(LevelLoaderTest, DecorationsGoToTheChosenSideAndStopWhenOneDoesNotFit) {
    // Chances of 0 and 1 make the side certain. The two sides are not mirror images: z 9 is 3
    // units beyond the lane at 6, and z -2 is 2 units beyond the lane at 0.
    const struct {
        float rightChance;
        float expectedZ;
        float expectedYaw;
    } cases[] = {{0.0f, 9.0f, 90.0f}, {1.0f, -2.0f, -90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rightChance);
        LevelLoader::SetDressing tree;
        tree.prefab = Marker("Tree");
        tree.distanceAllowed = 2.0f;
        tree.faceCenter = true;
        // A range with equal ends pins the random draw to one value, so the position and yaw can
        // be checked exactly.
        tree.zOffsetRange = Vec2(0, 0);
        tree.rotationRange = Vec2(0, 0);
        loader->setDressings = {tree};
        loader->setDressingRightSpawnChance = c.rightChance;
        loader->PopulateSetDressingPrefabs(0.0f, 30.0f, -4.0f);
        const auto trees = Named("Tree");
        // Even with the widest gap of 4 units an item takes up only 6, so at least four fit into
        // 30 units.
        ASSERT_GE(trees.size(), 4u);
        for (const SceneObject* t : trees) {
            EXPECT_NEAR(t->transform().position().z, c.expectedZ, 1e-4f);
            EXPECT_NEAR(t->transform().position().y, -4.0f, 1e-4f);
            EXPECT_NEAR(Math::Angle(t->transform().rotation(), Math::EulerToQuat(Vec3(0, c.expectedYaw, 0))), 0.0f, 0.1f);
            // The position is the middle of the item, so half of its 2-unit allowance is added to
            // get its far edge.
            EXPECT_LE(t->transform().position().x + 1.0f, 30.0f) << "every item fits in the piece";
        }
        for (SceneObject* t : trees) engine.DestroyNow(*t);
    }

    LevelLoader::SetDressing tooLong;
    tooLong.prefab = Marker("Tree");
    tooLong.distanceAllowed = 5.0f;
    loader->setDressings = {tooLong};
    loader->PopulateSetDressingPrefabs(0.0f, 5.5f, 0.0f);
    EXPECT_TRUE(Named("Tree").empty()) << "5 units after a 1-unit margin passes a 5.5-unit piece";
}

TEST_F(LevelLoaderTest, DecorationsKeepTheirGapSideOffsetAndYaw) {
    // The template leans 10 degrees and faces 30 degrees round; an item that does not face the
    // track keeps both, one that does takes its side's yaw. The offset widens the gap to the
    // track on either side.
    const struct {
        float rightChance;
        bool faceCenter;
        // Positive values push away from the track on both sides: 9 + 1.5 = 10.5 on one and -2 -
        // 1.5 = -3.5 on the other. An offset of -0.5 pulls them in to 8.5 and -1.5.
        float offset;
        float z;
        float yaw;
    } cases[] = {
        {0.0f, false, 1.5f, 10.5f, 30.0f},  {1.0f, false, 1.5f, -3.5f, 30.0f},
        {0.0f, true, -0.5f, 8.5f, 90.0f},   {1.0f, true, -0.5f, -1.5f, -90.0f},
    };
    const Template leaning{"Bush", [](SceneObject& root) {
                               root.transform().SetRotation(Math::EulerToQuat(Vec3(10.0f, 30.0f, 0.0f)));
                           }};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.rightChance << ", faceCenter " << c.faceCenter);
        LevelLoader::SetDressing bush;
        bush.prefab = leaning;
        bush.distanceAllowed = 2.0f;
        bush.faceCenter = c.faceCenter;
        bush.zOffsetRange = Vec2(c.offset, c.offset);
        bush.rotationRange = Vec2(0, 0);
        loader->setDressings = {bush};
        loader->setDressingRightSpawnChance = c.rightChance;
        loader->PopulateSetDressingPrefabs(100.0f, 700.0f, 0.0f);
        auto bushes = Named("Bush");
        // At the widest spacing of 6 units a hundred items still fit into 600 units, as the last
        // one ends 3 + 6 * 99 = 597 units in.
        ASSERT_GE(bushes.size(), 100u);
        // The lookup returns engine order, while the gap check needs each item next to its
        // neighbour along the track.
        std::sort(bushes.begin(), bushes.end(), [](const SceneObject* a, const SceneObject* b) {
            return a->transform().position().x < b->transform().position().x;
        });
        EXPECT_NEAR(bushes.front()->transform().position().x, 102.0f, 1e-4f) << "one unit in, then half an item";
        float smallest = 10.0f;
        float largest = 0.0f;
        for (std::size_t i = 0; i < bushes.size(); ++i) {
            const Transform& t = bushes[i]->transform();
            EXPECT_NEAR(t.position().z, c.z, 1e-4f);
            // Rotations are compared by the angle between them, because two quaternions of
            // opposite sign stand for the same orientation.
            EXPECT_NEAR(Math::Angle(t.rotation(), Math::EulerToQuat(Vec3(10.0f, c.yaw, 0.0f))), 0.0f, 0.1f);
            if (i == 0) continue;
            // Centre distance less two half items of 1 unit each. Centres at 102 and 106.5 leave a
            // gap of 2.5.
            const float gap = t.position().x - bushes[i - 1]->transform().position().x - 2.0f;
            EXPECT_GE(gap, 1.0f - 1e-3f);
            EXPECT_LE(gap, 4.0f + 1e-3f);
            smallest = std::min(smallest, gap);
            largest = std::max(largest, gap);
        }
        EXPECT_LT(smallest, 1.2f) << "gaps run from 1 unit...";
        EXPECT_GT(largest, 3.8f) << "...to 4 units";
        for (SceneObject* b : bushes) engine.DestroyNow(*b);
    }
}

TEST_F(LevelLoaderTest, FogGoesBelowTheLowestPointAndOnlyEverSinks) {
    const Template up = Piece("Up", Vec3(10, 3, 0), 1.6f);
    // The piece climbs to y 3, so its lowest point is its start at 0, and the fog goes 1.5 below
    // that.
    Build({SegmentData(&up, false)});
    EXPECT_NEAR(fog->transform().position().y, -1.5f, 1e-4f) << "a track above 0 keeps the target at -1.5";
    EXPECT_EQ(fog->yTarget, -1.5f);

    fog->yTarget = -50.0f;
    // Writes the description straight into the loader and runs only the fog step, so no pieces are
    // built. Two drops of 1 put the lowest point at -2, and 1.5 below that is -3.5.
    loader->levelData.Segments = {SegmentData(&straight, false), SegmentData(&straight, false)};
    loader->SetFog();
    EXPECT_NEAR(fog->transform().position().y, -3.5f, 1e-4f);
    EXPECT_EQ(fog->yTarget, -50.0f) << "a lower scene target stays";
    // One second at 10 units a second takes the plane from -3.5 to -13.5. The tolerance of 0.2
    // allows for a timing difference of 0.02 s.
    Seconds(1.0f);
    EXPECT_NEAR(fog->transform().position().y, -13.5f, 0.2f) << "sinking at 10 units a second";
}

TEST_F(LevelLoaderTest, AnEmptyDescriptionOnlyHidesTheFinishArea) {
    // Height and target are set to the same value so that the plane has nowhere to sink during the
    // frames Build steps. Any change in y would then come from the loader.
    fog->transform().SetPosition(Vec3(0, 7, 0));
    fog->yTarget = 7.0f;
    Build({});
    EXPECT_FALSE(finish->sceneObject().activeSelf());
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(fog->transform().position().y, 7.0f);
}

}  // namespace
