/*
 * Tests the real catalogue of track pieces, first as loaded data and then as built scene objects.
 * The tests loop over the names that the fixture gathers by registering the pieces, instantiate
 * each template, sample its rails as splines and destroy the object again. Data and object are
 * compared by position: the n-th item or rail of the file must be the n-th one built. The last
 * test joins launches to landings and steps a rider's flight between them numerically.
 */
#include "TrackCatalogue.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "content/track/TrackItem.h"
#include "engine/scene/Resources.h"
#include "game/level/LevelSegment.h"

namespace {

// Pieces meet heading down the cruising slope, so any two join without a kink.
const Vec3 kJoin = glm::normalize(Vec3(1.0f, -0.1f, 0.0f));

// Each axis is checked on its own, so a failure shows which one is off and the tolerance bounds a
// box, not a distance. The checks don't stop the test; the caller's trace tells which piece
// failed.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(TrackCatalogueTest, EveryPieceFileLoadsAndTheCatalogueIsVaried) {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(loadErrors.empty()) << loadErrors.front();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::Root() / "Segments"))
        files.push_back(entry.path().stem().string());
    // A directory iterator gives no fixed order, while the comparison below goes element by
    // element. RegisterAll must therefore return its names sorted, and a file that fails to load
    // shows up as a missing name.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(names, files);
    EXPECT_GE(names.size(), 16u);

    std::map<TrackItemKind, int> kinds;
    int single = 0, launch = 0, landing = 0, rides = 0;
    for (const std::string& name : names) {
        const TrackPieceData& d = Data(name);
        single += d.lanes == TrackLanes::Single;
        launch += d.jump == TrackJump::Launch;
        landing += d.jump == TrackJump::Landing;
        for (const TrackItemData& item : d.items) {
            ++kinds[item.kind];
            rides += !item.ride.empty();
        }
    }
    // These are minimums, not exact counts, so adding a piece doesn't break the test.
    EXPECT_GE(single, 3);
    EXPECT_GE(launch, 2);
    EXPECT_GE(landing, 1);
    EXPECT_GE(rides, 1);
    for (const TrackItemKind kind : {TrackItemKind::Turbo, TrackItemKind::Coil, TrackItemKind::Box,
                                     TrackItemKind::RotationLock, TrackItemKind::Tutorial})
        EXPECT_GT(kinds[kind], 0) << ToString(kind);
}

TEST_F(TrackCatalogueTest, PiecesStartAtTheirOriginAndEndAtTheStartDepth) {
    // An origin off zero on all three axes exposes a position left in the piece's own space.
    const Vec3 origin(120.0f, -35.0f, 4.0f);  // anywhere a lane may put it
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SceneObject& root = Instantiate(*TemplateRegistry::Find(name), origin);
        LevelSegment* segment = root.GetComponent<LevelSegment>();
        ASSERT_NE(segment, nullptr);
        segment->RefreshSplines();
        const std::vector<const Spline*> rails = Rails(root);
        // Stops here on a mismatch, because the loop below must find at least one rail before
        // `furthest` is dereferenced.
        ASSERT_EQ(rails.size(), Data(name).rails.size());

        const Spline* furthest = nullptr;
        for (const Spline* rail : rails) {
            ExpectNear(rail->EvaluateAtPoint(0).position, origin);
            const Vec3 end = rail->EvaluateAtPoint(rail->PointCount() - 1).position;
            EXPECT_NEAR(end.z, origin.z, 1e-3f) << "lanes never cross";
            EXPECT_GT(end.x, origin.x);
            EXPECT_LT(end.y, origin.y) << "the race descends";
            // Furthest means longest along the curve, not greatest x. On equal lengths the earlier
            // rail stays.
            if (!furthest || rail->Length() > furthest->Length()) furthest = rail;
        }
        ExpectNear(segment->CalculateEndPosition(), furthest->EvaluateAtPoint(furthest->PointCount() - 1).position);

        // The floor slab goes under the lowest point of the tube, which dips may hold mid-piece.
        float lowest = origin.y;
        // The 401 samples include both ends. A dip's true bottom may fall between two of them,
        // which the tolerance below allows for.
        for (const Spline* rail : rails)
            for (int i = 0; i <= 400; ++i) lowest = std::min(lowest, rail->Evaluate(static_cast<float>(i) / 400.0f).position.y);
        EXPECT_NEAR(segment->LowestPoint(), lowest, 0.05f);
        Destroy(root);
    }
}

// The two ends on either side of a jump are exempt: where a launch stops and where a landing
// starts. A dot product above 0.9999 between unit vectors allows about 0.8 degrees of deviation.
TEST_F(TrackCatalogueTest, PiecesJoinAlongTheCruisingSlope) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TrackPieceData& d = Data(name);
        SceneObject& root = Instantiate(*TemplateRegistry::Find(name), Vec3(0.0f));
        for (const Spline* rail : Rails(root)) {
            // The start grid only ever comes first: it begins flat.
            if (name == "Start") {
                // Stricter than it looks: the cruising slope itself has a forward.x of about 0.995
                // and would fail, so the start really has to be level.
                EXPECT_GT(rail->Evaluate(0.0f).forward.x, 0.9999f);
            } else if (d.jump != TrackJump::Landing) {
                EXPECT_GT(glm::dot(rail->Evaluate(0.0f).forward, kJoin), 0.9999f);
            }
            if (d.jump != TrackJump::Launch) {
                EXPECT_GT(glm::dot(rail->Evaluate(1.0f).forward, kJoin), 0.9999f);
            }
        }
        if (d.jump == TrackJump::Launch) {
            const Spline* rail = Rails(root).front();
            // forward.y is the sine of the climb, so the lip must rise by more than about 2.9
            // degrees.
            EXPECT_GT(rail->Evaluate(1.0f).forward.y, 0.05f) << "a launch ends on an upward lip";
            bool locked = false;
            // `at` is a distance along the rail. On a rail 40 units long, a lock at 35 counts and
            // one at 34 does not.
            for (const TrackItemData& item : d.items)
                locked = locked || (item.kind == TrackItemKind::RotationLock && item.at > rail->Length() - 6.0f);
            EXPECT_TRUE(locked) << "a rotation lock sits just before the lip";
        }
        Destroy(root);
    }
}

TEST_F(TrackCatalogueTest, LaneTubesNeverTouchTheirNeighboursAndTheFunnelHoldsAllLanes) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SceneObject& root = Instantiate(*TemplateRegistry::Find(name), Vec3(0.0f));
        for (const Transform* child : root.transform().children()) {
            const TrackTube* tube = child->sceneObject().GetComponent<TrackTube>();
            // Children without a tube, such as item markers, have no floor to measure.
            if (!tube) continue;
            ASSERT_TRUE(tube->mesh && !tube->mesh->positions.empty());
            EXPECT_EQ(child->sceneObject().layer(), TrackPieces::kFloorLayer);
            const Spline& rail = *child->sceneObject().GetComponent<Spline>();
            if (Data(name).lanes == TrackLanes::Single) {
                EXPECT_GT(tube->Width(), 6.0f + 1.0f);  // lanes at -3 .. +3, with room for a rider
                continue;
            }
            // Lanes from -3 to +3 stand 2 apart when there are four (-3, -1, 1, 3), so a tube 2
            // wide would already touch its neighbour.
            ASSERT_LT(tube->Width(), 2.0f);
            // Where the rail swings sideways, the tube's footprint along z widens by 1 / cos(yaw).
            for (int i = 0; i <= 200; ++i) {
                const SplineSample at = rail.Evaluate(static_cast<float>(i) / 200.0f);
                const Vec3 f = at.forward;
                // Only the horizontal part of the direction counts, so a steep but straight rail
                // has a cosine of 1. A tube 1.7 wide stays under the limit of 2 while the cosine
                // is above 0.85, a swing of up to about 31 degrees.
                const float cosYaw = std::abs(f.x) / std::sqrt(f.x * f.x + f.z * f.z);
                ASSERT_LT(tube->Width() / cosYaw, 2.0f) << "at " << i / 200.0f;
                // A rider keeps its lane's z: swung further, the tube leaves it on the wall's rim or
                // in the next lane's tube.
                ASSERT_LT(std::abs(at.position.z), 0.35f) << "at " << i / 200.0f;
            }
        }
        Destroy(root);
    }
}

TEST_F(TrackCatalogueTest, ItemsAreBuiltAsMarkersWithTheirTunables) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TrackPieceData& d = Data(name);
        SceneObject& root = Instantiate(*TemplateRegistry::Find(name), Vec3(0.0f));
        const std::vector<TrackItem*> items = root.GetComponentsInChildren<TrackItem>();
        // The loop pairs built items with file items by index, so the counts have to agree before
        // it starts.
        ASSERT_EQ(items.size(), d.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TrackItem& item = *items[i];
            const TrackItemData& data = d.items[i];
            const Spline* rail = Rails(root)[static_cast<std::size_t>(data.rail)];
            EXPECT_EQ(item.kind, data.kind);
            // A side of zero on one axis makes the product zero, so this catches a marker without
            // volume.
            EXPECT_GT(item.size.x * item.size.y * item.size.z, 0.0f);
            EXPECT_EQ(item.boost, data.boost);
            EXPECT_EQ(item.tutorialText, data.text);
            // Markers stand on the floor of the tube they belong to, turned along the rail.
            const SplineSample s = rail->Evaluate(rail->Project(item.transform().position()));
            // Height and across shift the marker off the rail, and their sum is the most the two
            // together can move it. A box at height 1.5 with no sideways shift must lie within
            // 1.55 of the rail.
            EXPECT_LT(glm::distance(s.position, item.transform().position()), std::abs(data.height) + std::abs(data.across) + 0.05f);
            EXPECT_GT(glm::dot(item.transform().right(), s.forward), 0.99f);
            if (data.kind == TrackItemKind::Tutorial) {
                EXPECT_FALSE(item.tutorialText.empty());
            }
            const Spline* ride = item.RideSpline();
            // A ride exists exactly when the file gives points for it; a missing one and an
            // unexpected one both fail.
            ASSERT_EQ(ride != nullptr, !data.ride.empty());
            if (!ride) continue;
            // A pad carries its rider at the ride point minus the ride's right: that path must
            // stay over the pad's own lane, above the floor, and end within the piece.
            for (int k = 0; k <= 100; ++k) {
                const SplineSample r = ride->Evaluate(static_cast<float>(k) / 100.0f);
                const Vec3 carried = r.position - r.right;
                // Project finds where on the rail the carried point belongs, and evaluating there
                // gives the floor to compare it with.
                const SplineSample under = rail->Evaluate(rail->Project(carried));
                EXPECT_LT(std::abs(carried.z - under.position.z), 0.25f) << k;
                EXPECT_GT(carried.y, under.position.y + 0.2f) << k;
            }
            EXPECT_LT(ride->Evaluate(1.0f).position.x, rail->Evaluate(1.0f).position.x);
            // The ride has to begin near its pad, or the rider would jump on touching it. The
            // tolerance is wide because the path need not start exactly on the marker.
            ExpectNear(ride->Evaluate(0.0f).position - ride->Evaluate(0.0f).right, item.transform().position(), 0.6f);
        }
        Destroy(root);
    }
}

// Where a rider leaving `launch` at `speed` comes down on `landing`, by stepping its flight under
// gravity against the landing rail's profile (landing rails run steadily along +x).
struct Touchdown {
    // Stays false when the rider overshoots or never comes down; the other two fields then mean
    // nothing.
    bool landed = false;
    float x = 0.0f;          // from the landing piece's start
    float impactDeg = 0.0f;  // between the rider's velocity and the floor
};

// Steps the flight until the rider meets the floor, passes the landing's end or has flown for ten
// seconds. Only the first case reports a touchdown.
Touchdown Fly(const Spline& launch, const Spline& landing, float speed) {
    const SplineSample lip = launch.Evaluate(1.0f);
    const Vec3 start = landing.Evaluate(0.0f).position;
    Vec3 p = lip.position;
    Vec3 v = lip.forward * speed;
    const float dt = 0.002f;
    for (float t = 0.0f; t < 10.0f; t += dt) {
        // Updating velocity before position makes the path fall slightly too low, by about 1 cm
        // per second of flight at this step size, which is negligible here.
        v.y -= 9.81f * dt;
        p += v * dt;
        const float end = landing.Evaluate(1.0f).position.x;
        if (p.x > end) return {};
        // The floor under the rider: the landing rail point at its x.
        float lo = 0.0f, hi = 1.0f;
        // Bisection needs x to grow steadily along the rail. Thirty halvings narrow the bracket
        // beyond what a float can resolve near 1.
        for (int i = 0; i < 30; ++i) {
            const float mid = 0.5f * (lo + hi);
            (landing.Evaluate(mid).position.x < p.x ? lo : hi) = mid;
        }
        const SplineSample floor = landing.Evaluate(lo);
        // The landing starts at the lip, so in the first steps the rider is practically on its
        // floor. Without the delay, take-off could count as a touchdown.
        if (t > 0.05f && p.y <= floor.position.y) {
            // Rounding can lift the cosine just above 1, where acos gives NaN; the min below
            // prevents that.
            const float cosImpact = glm::dot(glm::normalize(v), floor.forward);
            return {true, p.x - start.x, std::acos(std::min(1.0f, cosImpact)) * Math::Rad2Deg};
        }
    }
    return {};
}

// Every launch is tried with every landing, since a level may pair them freely. The landing is
// placed at the launch's end position, the way pieces are joined.
TEST_F(TrackCatalogueTest, RampsLaunchRidersOntoTheLandingsStartRegion) {
    std::vector<std::string> launches, landings;
    for (const std::string& name : names) {
        if (Data(name).jump == TrackJump::Launch) launches.push_back(name);
        if (Data(name).jump == TrackJump::Landing) landings.push_back(name);
    }
    for (const std::string& launchName : launches) {
        for (const std::string& landingName : landings) {
            SceneObject& launch = Instantiate(*TemplateRegistry::Find(launchName), Vec3(0.0f));
            const Vec3 lip = launch.GetComponent<LevelSegment>()->CalculateEndPosition();
            SceneObject& landing = Instantiate(*TemplateRegistry::Find(landingName), lip);
            const Spline& landingRail = *Rails(landing).front();
            const float length = landingRail.Evaluate(1.0f).position.x - lip.x;
            for (const float speed : {15.0f, 20.0f, 25.0f, 30.0f}) {
                SCOPED_TRACE(launchName + " onto " + landingName + " at " + std::to_string(speed));
                const Touchdown touchdown = Fly(*Rails(launch).front(), landingRail, speed);
                ASSERT_TRUE(touchdown.landed);
                // `length` is measured along x, like the touchdown. On a landing 50 units long the
                // rider must come down before 40, leaving the last fifth to settle.
                EXPECT_LT(touchdown.x, 0.8f * length);
                EXPECT_LT(touchdown.impactDeg, 30.0f);
            }
            Destroy(launch);
            Destroy(landing);
        }
    }
}

}  // namespace
