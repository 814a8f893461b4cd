/*
 * Loads small scenes from a build list and checks what exists before and after each switch.
 * LoadScene only asks for a load, and the switch happens at the end of the frame, so the tests run
 * a frame before looking. Objects of the old scene go unless their root was marked to survive.
 * Piece counts OnDestroy calls and destructor runs separately, which lets one test tell the end of
 * an object from the freeing of its memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

// Counts its goodbyes and its end.
struct Piece final : Component {
    // Static, so the counts carry over between scenes and tests. A test has to reset them before
    // measuring.
    static inline int destroyed = 0;
    static inline int freed = 0;
    ~Piece() override { ++freed; }
    void OnDestroy() override { ++destroyed; }
};

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        // A scene's position in this list is its index for LoadScene, so 0 is "Splash".
        engine.scenes().SetBuildList({
            {"Splash", [] { SceneObject::Create("logo"); }},
            {"Main", [] { SceneObject::Create("manager").DontDestroyOnLoad(); }},
            {"Level_1", [] { SceneObject::Create("track"); }},
        });
    }
    bool Has(const char* name) {
        for (SceneObject* o : engine.objects())
            if (o && o->name() == name) return true;
        return false;
    }
};

TEST_F(SceneManagerTest, ALoadTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    EXPECT_FALSE(Has("logo"));
    Frames(1);
    EXPECT_TRUE(Has("logo"));
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Splash");
}

TEST_F(SceneManagerTest, ObjectsThatSurviveLoadsStayAndTheRestGo) {
    engine.scenes().LoadScene("Main");
    Frames(1);
    // "Main" is the only scene loaded so far, so the first object is its surviving "manager".
    SceneObject& child = SceneObject::Create("screen", &engine.objects().front()->transform());
    Ref<SceneObject> childRef = child;
    engine.scenes().LoadScene("Level_1");
    Frames(1);
    engine.scenes().LoadScene("Level_1");
    Frames(1);
    EXPECT_TRUE(Has("manager"));
    EXPECT_TRUE(childRef);  // children of a surviving root survive with it
    EXPECT_TRUE(Has("track"));
    // The manager, its child and one track: the second load of the same scene replaced the first
    // track instead of adding to it.
    EXPECT_EQ(engine.ObjectCount(), 3);
}

TEST_F(SceneManagerTest, AnUnloadedSceneIsGoneAtOnceAndItsMemoryIsGivenBackOverTheNextFrames) {
    // Being constexpr, it can be used in the builder below without a capture.
    constexpr int kPieces = 600;  // about a level's worth
    engine.scenes().SetBuildList({
        {"Level_1",
         [] {
             for (int i = 0; i < kPieces; ++i) SceneObject::Create("piece").AddComponent<Piece>();
         }},
        {"Level_2", [] { SceneObject::Create("track").AddComponent<Piece>(); }},
    });
    engine.scenes().LoadScene("Level_1");
    Frames(1);
    std::vector<Ref<Piece>> old;
    for (SceneObject* o : engine.objects()) old.push_back(o->GetComponent<Piece>());
    ASSERT_EQ(old.size(), static_cast<std::size_t>(kPieces));
    Piece::destroyed = Piece::freed = 0;

    engine.scenes().LoadScene("Level_2");
    Frames(1);
    // Each old piece has had its OnDestroy by the end of this one frame, although the memory of
    // some is still held.
    EXPECT_EQ(Piece::destroyed, kPieces);
    for (const Ref<Piece>& piece : old) EXPECT_FALSE(piece);
    // Must hold before front() is used below.
    ASSERT_EQ(engine.ObjectCount(), 1);
    // The new scene's objects may sit in the slots the old ones gave up, and read as alive.
    Ref<Piece> track = engine.objects().front()->GetComponent<Piece>();
    EXPECT_TRUE(track);
    EXPECT_GT(Piece::freed, 0);
    EXPECT_LT(Piece::freed, kPieces);  // not all in the frame that builds the next scene

    Frames(10);
    // Exactly the old pieces. One more would mean that the new scene's own piece had been freed
    // too.
    EXPECT_EQ(Piece::freed, kPieces);
    EXPECT_TRUE(track);
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndChangeNothing) {
    LogCapture log;
    EXPECT_FALSE(engine.scenes().SceneExists("Level_9"));
    EXPECT_FALSE(engine.scenes().LoadScene("Level_9"));
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    // One line for each refused load. Asking SceneExists about an unknown name logs nothing.
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_FALSE(engine.scenes().IsLoadPending());
}

}  // namespace
