// Every shipped level description builds into a whole track: pieces joined end to end in their
// lanes and the finish area at the end.
#include "TrackCatalogue.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "game/level/Fog.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelSegment.h"
#include "game/race/FinishLineTrigger.h"

namespace {

// Builds a template whose setup function adds nothing, so an object made from it brings no
// LevelSegment of its own and cannot be mistaken for a track piece in the search further down.
Template Marker(const char* name) {
    return Template{name, [](SceneObject&) {}};
}

class ShippedLevelsBuildTest : public TrackCatalogueTest {};

TEST_F(ShippedLevelsBuildTest, EveryDescriptionBuildsAJoinedTrackWithTheFinishAtItsEnd) {
    std::vector<std::string> names{"Level_Tutorial"};
    for (int i = 1; i <= 20; ++i) names.push_back("Level_" + std::to_string(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The same seed before each level keeps anything drawn from Random independent of the
        // levels run earlier, so a failing level fails the same way when run alone.
        Random::InitState(3);
        auto level = Resources::Load<LevelData>("LevelData/" + name);
        ASSERT_TRUE(level);

        SceneObject& o = SceneObject::Create("LevelLoader");
        LevelLoader& loader = o.AddComponent<LevelLoader>();
        loader.splitEnterPrefab = Marker("SplitEnter");
        loader.splitExitPrefab = Marker("SplitExit");
        loader.coinPrefab = Marker("Coin");
        loader.baseFloorPrefab = Marker("BaseFloor");
        SceneObject& area = SceneObject::Create("FinishArea");
        loader.finishLine = &area.AddComponent<FinishLineTrigger>();
        SceneObject& fogPlane = SceneObject::Create("Fog");
        loader.fog = &fogPlane.AddComponent<Fog>();

        const std::size_t entries = level->Segments.size();
        loader.LoadLevel(*level);
        int frames = 0;
        // Building is spread over frames, so the test has to keep stepping the engine. The cap of
        // 2000 turns a build that never finishes into a failure at the assertion below instead of
        // a hang.
        while (!loader.IsBuilt() && frames < 2000) {
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(loader.IsBuilt());
        // The bound grows with the description: 10 segments allow 10 * 4 + 2 = 42 frames.
        EXPECT_LE(frames, static_cast<int>(entries) * 4 + 2) << "about three frames a piece";

        // Every piece ends where a next piece starts (in some lane), or at the end of the track.
        std::vector<LevelSegment*> pieces;
        for (SceneObject* obj : engine.objects())
            if (obj != nullptr)
                if (LevelSegment* s = obj->GetComponent<LevelSegment>()) pieces.push_back(s);
        // The furthest end of any piece marks the end of the track, because the order of the
        // engine's object list says nothing about which piece comes last.
        float trackEndX = 0.0f;
        for (LevelSegment* p : pieces) trackEndX = std::max(trackEndX, p->CalculateEndPosition().x);
        for (LevelSegment* p : pieces) {
            const Vec3 end = p->CalculateEndPosition();
            if (std::abs(end.x - trackEndX) < 1e-3f) continue;
            // Only x and y are compared. The z of the two pieces may differ, since the next piece
            // can lie in another lane.
            const bool joined = std::any_of(pieces.begin(), pieces.end(), [&](LevelSegment* q) {
                const Vec3 start = q->transform().position();
                return std::abs(start.x - end.x) < 1e-3f && std::abs(start.y - end.y) < 1e-3f;
            });
            EXPECT_TRUE(joined) << p->sceneObject().name() << " ends at x " << end.x << " with nothing after it";
        }
        EXPECT_TRUE(area.activeSelf());
        EXPECT_NEAR(area.transform().position().x, trackEndX, 1e-3f);

        // The piece search above looks through every object in the engine, so pieces left standing
        // here would be counted as part of the next level.
        for (SceneObject* obj : engine.objects())
            if (obj != nullptr && obj->transform().parent() == nullptr) engine.DestroyNow(*obj);
        engine.FlushDestroyed();
    }
}

}  // namespace
