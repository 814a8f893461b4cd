/*
 * Tests Animator through its named parameters and states, its numeric slots and its pose
 * controllers. The fixture diverts the log so that refused names can be counted, and Make builds
 * the animator that most tests start from. Time moves only through the Seconds and Frames helpers,
 * so a test sets its values, advances the engine and then reads the state clock or what a
 * controller saw.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        // SetSink returns the sink it replaces, which TearDown puts back. The lambda holds this
        // fixture's address, so it must not stay installed after the fixture is gone.
        previous = Log::SetSink([this](Log::Level level, std::string_view line) {
            // The line is a view, so its text is copied into a string that can be read after the
            // call returns.
            if (level == Log::Level::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override { Log::SetSink(previous); }

    Animator& Make() {
        Animator& a = SceneObject::Create("Rider").AddComponent<Animator>();
        a.AddFloat("SpeedT");
        a.AddBool("Grounded");
        a.AddBool("UmbrellaUp", true);
        // The first state added becomes the current one, so the order of these two calls matters
        // to the tests.
        a.AddState("Ride");
        a.AddState("Celebrate");
        return a;
    }

    Log::Sink previous;
    std::vector<std::string> errors;
};

TEST_F(AnimatorTest, ParametersKeepTheirKindAndValue) {
    Animator& a = Make();
    EXPECT_TRUE(a.GetBool("UmbrellaUp")) << "declared value";
    a.SetFloat("SpeedT", 1.4f);
    a.SetBool("Grounded", true);
    a.SetBool("UmbrellaUp", false);
    EXPECT_FLOAT_EQ(a.GetFloat("SpeedT"), 1.4f) << "not clamped";
    EXPECT_TRUE(a.GetBool("Grounded"));
    EXPECT_FALSE(a.GetBool("UmbrellaUp"));
    EXPECT_FALSE(a.GetBool("SpeedT")) << "a float is not a bool";
    EXPECT_TRUE(errors.empty());
}

// Nine bad calls in three rounds yield three errors, in the order in which the names first came
// up. Asking for a known parameter under the wrong kind counts as an unknown name too.
TEST_F(AnimatorTest, UnknownNamesAreRefusedWithOneLineEach) {
    Animator& a = Make();
    for (int i = 0; i < 3; ++i) {
        a.SetFloat("Sped", 1.0f);
        a.SetBool("SpeedT", true);  // a float, not a bool
        a.Play("Dance");
    }
    // Fatal on purpose, since the lines below index the first three entries.
    ASSERT_EQ(errors.size(), 3u) << "one per unknown name";
    EXPECT_NE(errors[0].find("float parameter named \"Sped\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Rider"), std::string::npos) << "names the object";
    EXPECT_NE(errors[1].find("bool parameter named \"SpeedT\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("state named \"Dance\""), std::string::npos) << errors[2];
    EXPECT_FLOAT_EQ(a.GetFloat("SpeedT"), 0.0f);
    EXPECT_EQ(a.currentState(), "Ride") << "an unknown state changes nothing";
}

TEST_F(AnimatorTest, StatesStartAtTheFirstAndPlayRestartsTheClock) {
    Animator& a = Make();
    EXPECT_EQ(a.currentState(), "Ride");
    Seconds(0.5f);
    // The state clock adds up frame steps, hence the tolerance; straight after Play no frame has
    // run and it must be zero.
    EXPECT_NEAR(a.stateTime(), 0.5f, 1e-3f);
    a.Play("Celebrate");
    EXPECT_TRUE(a.IsInState("Celebrate"));
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
    Seconds(0.25f);
    EXPECT_NEAR(a.stateTime(), 0.25f, 1e-3f);
}

TEST_F(AnimatorTest, SlotsReadWhatTheNamesRead) {
    Animator& a = Make();
    // The second argument says which kind is wanted: false for a float, true for a bool. A missing
    // name or the wrong kind gives -1, and reading through -1 gives zero or false.
    const int speed = a.ParameterSlot("SpeedT", false);
    const int umbrella = a.ParameterSlot("UmbrellaUp", true);
    const int celebrate = a.StateSlot("Celebrate");
    EXPECT_EQ(a.ParameterSlot("SpeedT", true), -1) << "a float is not a bool";
    EXPECT_EQ(a.ParameterSlot("Sped", false), -1);
    EXPECT_EQ(a.StateSlot("Dance"), -1);
    EXPECT_FLOAT_EQ(a.FloatAt(-1), 0.0f);
    EXPECT_FALSE(a.BoolAt(-1));
    EXPECT_FALSE(a.IsInState(-1));

    // Slots are looked up once and kept, so they must stay valid when more parameters are
    // declared.
    a.AddFloat("Lean");  // a later declaration moves no earlier place
    a.SetFloat("SpeedT", 0.7f);
    a.SetBool("UmbrellaUp", false);
    EXPECT_EQ(a.ParameterSlot("SpeedT", false), speed);
    EXPECT_FLOAT_EQ(a.FloatAt(speed), 0.7f);
    EXPECT_FALSE(a.BoolAt(umbrella));
    EXPECT_FALSE(a.IsInState(celebrate));
    a.Play("Celebrate");
    EXPECT_TRUE(a.IsInState(celebrate));
    a.Play("Dance");  // refused: the state stays
    EXPECT_TRUE(a.IsInState(celebrate));
    a.Play("Ride");
    EXPECT_FALSE(a.IsInState(celebrate));
    EXPECT_TRUE(a.IsInState(a.StateSlot("Ride")));
}

// A component that writes a parameter in its Update, as the rider does.
class Writer : public Component {
public:
    Animator* animator = nullptr;
    float value = 0.0f;

protected:
    // Raises the value before passing it on, so frames one, two and three write 1, 2 and 3.
    void Update() override { animator->SetFloat("SpeedT", value += 1.0f); }
};

TEST_F(AnimatorTest, PoseControllersSeeThisFramesValues) {
    SceneObject& o = SceneObject::Create("Rider");
    Animator& a = o.AddComponent<Animator>();  // added first, still posed after the writer
    a.AddFloat("SpeedT");
    o.AddComponent<Writer>().animator = &a;
    std::vector<float> seen;
    a.AddPoseController([&seen](const Animator& animator, float dt) {
        EXPECT_GT(dt, 0.0f);
        seen.push_back(animator.GetFloat("SpeedT"));
    });
    Frames(3);
    // Controllers must run after every Update of the frame. Posing in the order the components
    // were added would lag by one frame and give 0, 1, 2.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

}  // namespace
