/*
 * Tests a pool that hands out objects built from a template and keeps returned ones inactive for
 * reuse. Instantiate takes the object returned last and builds a new one only when none is
 * waiting; AddToPool returns an object at once, AddToPoolIn after a delay in game time. The
 * fixture's counter goes up inside the template's builder, which is how the cases tell a new
 * object from a reused one.
 */
#include "game/util/SimplePool.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class SimplePoolTest : public EngineTest {
protected:
    void SetUp() override {
        pool = &SceneObject::Create("Pool").AddComponent<SimplePool>();
        pool->prefabReference = Template{"Spark", [this](SceneObject& root) {
                                             ++built;
                                             root.transform().SetPosition(kTemplatePosition);
                                         }};
    }

    // A position away from the origin, so that an object standing there must have had it from the
    // builder.
    static constexpr Vec3 kTemplatePosition{1.0f, 2.0f, 3.0f};
    SimplePool* pool = nullptr;
    int built = 0;
};

TEST_F(SimplePoolTest, AnEmptyPoolMakesANewObjectForEveryRequest) {
    SceneObject& a = pool->Instantiate();
    SceneObject& b = pool->Instantiate();
    EXPECT_NE(&a, &b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a.name(), "Spark");
    EXPECT_EQ(b.transform().position(), kTemplatePosition) << "at the template's own pose";
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(SimplePoolTest, ReturnedObjectsComeBackLastInFirstOutWithoutNewOnes) {
    SceneObject& a = pool->Instantiate();
    SceneObject& b = pool->Instantiate();
    b.transform().SetPosition(Vec3(9, 9, 9));
    // Taken after both objects exist, so an equal count later shows that reuse added nothing to
    // the scene.
    const int objects = engine.ObjectCount();
    pool->AddToPool(a);
    pool->AddToPool(b);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());

    SceneObject& first = pool->Instantiate();
    SceneObject& second = pool->Instantiate();
    EXPECT_EQ(&first, &b);
    EXPECT_EQ(&second, &a);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    // The pool does not put an object back to the template's pose; whoever takes it must set the
    // position.
    EXPECT_EQ(first.transform().position(), Vec3(9, 9, 9)) << "reused as handed back";
    EXPECT_EQ(built, 2);
    EXPECT_EQ(engine.ObjectCount(), objects);

    pool->Instantiate();
    EXPECT_EQ(built, 3) << "grows by one once the stack is empty";
}

TEST_F(SimplePoolTest, ADelayedHandBackWaitsScaledGameTime) {
    SceneObject& a = pool->Instantiate();
    // 0.4 s of the 0.5 s pass, the 2 s at scale 0 count for nothing, and the next 0.2 s bring the
    // total to 0.6 s, past the delay.
    pool->AddToPoolIn(a, 0.5f);
    Seconds(0.4f);
    EXPECT_TRUE(a.activeSelf());
    Time::SetTimeScale(0.0f);
    Seconds(2.0f);
    EXPECT_TRUE(a.activeSelf()) << "frozen while the time scale is 0";
    Time::SetTimeScale(1.0f);
    Seconds(0.2f);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(&pool->Instantiate(), &a);
    EXPECT_EQ(built, 1);
}

TEST_F(SimplePoolTest, DestroyingThePoolCancelsADelayedHandBack) {
    SceneObject& a = pool->Instantiate();
    pool->AddToPoolIn(a, 0.5f);
    Destroy(*pool);
    Seconds(1.0f);
    // The wait ends with the pool, so the object stays active and in use.
    EXPECT_TRUE(a.activeSelf());
}

TEST_F(SimplePoolTest, AnObjectDestroyedWhileWaitingIsNeverHandedOut) {
    SceneObject& a = pool->Instantiate();
    SceneObject& b = pool->Instantiate();
    pool->AddToPool(a);
    pool->AddToPool(b);
    // This one was returned last and would be next out. The pool has to pass over it and give the
    // other, and the request after that finds nothing waiting and builds a third.
    Destroy(b);
    Frames(1);
    EXPECT_EQ(&pool->Instantiate(), &a);
    SceneObject& c = pool->Instantiate();
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(SimplePoolTest, APoolWithoutATemplateSaysSo) {
    pool->prefabReference = Template{};
    LogCapture log;
    SceneObject& o = pool->Instantiate();
    // A missing template still yields an active object, so the caller always has something to use;
    // the single error names the field to fill in.
    EXPECT_TRUE(o.activeSelf());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("prefabReference"), std::string::npos) << log.errors[0];
}

}  // namespace
