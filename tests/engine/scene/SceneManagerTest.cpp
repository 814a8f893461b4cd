#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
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
    SceneObject& child = SceneObject::Create("screen", &engine.objects().front()->transform());
    Ref<SceneObject> childRef = child;
    engine.scenes().LoadScene("Level_1");
    Frames(1);
    engine.scenes().LoadScene("Level_1");
    Frames(1);
    EXPECT_TRUE(Has("manager"));
    EXPECT_TRUE(childRef);  // children of a surviving root survive with it
    EXPECT_TRUE(Has("track"));
    EXPECT_EQ(engine.ObjectCount(), 3);
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndChangeNothing) {
    LogCapture log;
    EXPECT_FALSE(engine.scenes().SceneExists("Level_9"));
    EXPECT_FALSE(engine.scenes().LoadScene("Level_9"));
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_FALSE(engine.scenes().IsLoadPending());
}

}  // namespace
