/*
 * Pins down the order in which the engine calls its components. Recorder writes each call it
 * receives to a journal, and the tests compare that log with an exact list or count entries in it.
 * Components wake when they are added to an active object, or once the whole tree is built under
 * Instantiate. Start follows in a later frame pass, and fixed steps reach a component only after
 * its Start. Destruction waits for the end of the frame. Tests often clear the log midway, so that
 * only the calls after that point are judged.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Template.h"
#include "support/EngineFixture.h"

namespace {
// Points at the running test's log between SetUp and TearDown and is null otherwise. It is a
// global so that components and template builders without captures can reach it.
std::vector<std::string>* journal = nullptr;

// Writes every engine call it gets into the journal.
class Recorder : public Component {
public:
    // With a plain AddComponent, Awake and OnEnable are logged before the caller can change this,
    // so they appear under "r". Inside a template the tag is set before anything wakes.
    std::string tag = "r";

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (spawnInUpdate) {
            // Cleared before spawning, so one request gives one new object and not one per frame.
            spawnInUpdate = false;
            Instantiate(Template{"late", [](SceneObject& o) { o.AddComponent<Recorder>().tag = "late"; }});
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

public:
    bool spawnInUpdate = false;

private:
    // The fixture's engine outlives its journal: what it says while being torn down is dropped.
    void Note(const char* call) {
        if (journal) journal->push_back(tag + "." + call);
    }
};

class FrameOrder : public EngineTest {
protected:
    void SetUp() override { journal = &log; }
    // The log is a member of this class and dies before the base fixture does, so the pointer must
    // be cleared while the log still exists.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

TEST_F(FrameOrder, TwoFramesWithFixedStepsRunInEngineOrder) {
    auto& r = SceneObject::Create("a").AddComponent<Recorder>();
    r.spawnInUpdate = true;
    // 0.03 s frames: one fixed step in the first frame, two in the second (0.06 s of 0.02 steps).
    engine.StepFrame(0.03f);
    // 0.06 s in total holds three steps of 0.02 s and the first frame used one, which leaves two.
    // The spawned component gets neither, since fixed steps run ahead of Start within a frame.
    engine.StepFrame(0.03f);
    const std::vector<std::string> expected = {
        "r.Awake", "r.OnEnable",                          // on AddComponent
        "r.Start", "r.Update",                            // frame 1: not started before its Start,
        "late.Awake", "late.OnEnable", "r.LateUpdate",    // so no FixedUpdate yet
        "r.FixedUpdate", "r.FixedUpdate",                 // frame 2: two fixed steps
        "late.Start", "r.Update", "late.Update", "r.LateUpdate", "late.LateUpdate",
    };
    EXPECT_EQ(log, expected);
}

// Components that leave a phase to the base stop being called there; the others keep their
// order, also after the lists are tidied and around one that is destroyed.
class OnlyLate : public Component {
protected:
    void LateUpdate() override {
        if (journal) journal->push_back("late-only.LateUpdate");
    }
};

TEST_F(FrameOrder, PhasesSkipComponentsWithNothingToDoInThem) {
    auto& a = SceneObject::Create("a").AddComponent<Recorder>();
    a.tag = "a";
    SceneObject::Create("quiet").AddComponent<OnlyLate>();
    auto& b = SceneObject::Create("b").AddComponent<Recorder>();
    b.tag = "b";
    engine.StepFrame(0.01f);  // no fixed step yet
    Destroy(a.sceneObject());
    engine.StepFrame(0.01f);
    // Drops the wake-up calls and the destruction of the first component, so the expected list
    // covers just the two frames that follow.
    log.clear();
    // Each 0.02 s frame holds one fixed step, so both frames log the same four calls.
    engine.StepFrame(0.02f);
    engine.StepFrame(0.02f);
    const std::vector<std::string> expected = {
        "b.FixedUpdate", "b.Update", "late-only.LateUpdate", "b.LateUpdate",
        "b.FixedUpdate", "b.Update", "late-only.LateUpdate", "b.LateUpdate",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(FrameOrder, ARestingComponentSitsOutLateUpdateAndComesBackInItsPlace) {
    // Created first, so that removing it later shifts the places of the three others in the
    // engine's lists.
    auto& gone = SceneObject::Create("gone").AddComponent<Recorder>();
    gone.tag = "gone";
    std::vector<Recorder*> r;
    for (const char* tag : {"a", "b", "c"}) {
        r.push_back(&SceneObject::Create(tag).AddComponent<Recorder>());
        r.back()->tag = tag;
    }
    // The returned value tells whether the component is resting after the call. It is false here
    // because the component has not started, and false again below when the rest is ended.
    EXPECT_FALSE(engine.RestLateUpdate(*r[1], true)) << "not started yet: nothing to rest from";
    engine.StepFrame(0.01f);
    EXPECT_TRUE(engine.RestLateUpdate(*r[1], true));
    Destroy(gone.sceneObject());  // the lists are tidied while b rests
    log.clear();
    engine.StepFrame(0.01f);
    engine.StepFrame(0.01f);
    // Must be counted before the helper below is called, since that empties the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.Update"), 2) << "only LateUpdate rests";
    // Returns the LateUpdate calls since the last clearing and clears the log for the next check.
    // The destroyed component is left out because it still gets its last frame before it goes.
    const auto late = [&] {
        std::vector<std::string> calls;
        for (const std::string& line : log)
            if (line.ends_with(".LateUpdate") && !line.starts_with("gone")) calls.push_back(line);
        log.clear();
        return calls;
    };
    EXPECT_EQ(late(), (std::vector<std::string>{"a.LateUpdate", "c.LateUpdate", "a.LateUpdate", "c.LateUpdate"}));
    EXPECT_FALSE(engine.RestLateUpdate(*r[1], false));
    engine.StepFrame(0.01f);
    // The component returns between its neighbours rather than at the end of the list.
    EXPECT_EQ(late(), (std::vector<std::string>{"a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(FrameOrder, InstantiateAwakesAfterTheWholeTreeIsBuilt) {
    Template t{"tree", [](SceneObject& root) {
                   auto& a = root.AddComponent<Recorder>();
                   a.tag = "root";
                   journal->push_back("built root");
                   auto& child = SceneObject::Create("child", &root.transform());
                   child.AddComponent<Recorder>().tag = "child";
                   journal->push_back("built child");
               }};
    SceneObject& o = Instantiate(t, Vec3(1, 2, 3));
    const std::vector<std::string> expected = {"built root", "built child", "root.Awake", "root.OnEnable",
                                               "child.Awake", "child.OnEnable"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
    // The child was given no offset of its own, so it ends up exactly where the root was placed.
    EXPECT_EQ(o.transform().GetChild(0)->position(), Vec3(1, 2, 3));
}

TEST_F(FrameOrder, InactiveObjectsAwakeOnFirstActivationAndGetNoFrames) {
    auto& o = SceneObject::Create("a");
    // Deactivated before the component is added, otherwise AddComponent would call Awake at once.
    o.SetActive(false);
    o.AddComponent<Recorder>();
    Frames(2);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    Frames(1);
    const std::vector<std::string> expected = {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrameOrder, TimeScaleZeroStopsFixedSteps) {
    SceneObject::Create("a").AddComponent<Recorder>();
    Time::SetTimeScale(0.0f);
    // These frozen frames also let the component start, so none of the five steps counted below is
    // lost to waiting for Start.
    Frames(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 10);
    Time::SetTimeScale(1.0f);
    Frames(6);  // 0.1 s: five steps of 0.02
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), 5);
}

TEST_F(FrameOrder, DestroyIsDeferredToTheEndOfTheFrameAndReadsAsNoneAfter) {
    auto& parent = SceneObject::Create("parent");
    auto& r = parent.AddComponent<Recorder>();
    auto& child = SceneObject::Create("child", &parent.transform());
    auto& cr = child.AddComponent<Recorder>();
    cr.tag = "c";
    Ref<SceneObject> parentRef = parent;
    Ref<Recorder> childRef = cr;
    Frames(1);
    log.clear();

    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Destroying the parent takes the child along, and each of the two is told exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c.OnDestroy"), 1);
    (void)r;
    EXPECT_EQ(engine.ObjectCount(), 0);
}

TEST_F(FrameOrder, DelayedDestroyWaitsInGameTime) {
    Ref<SceneObject> o = SceneObject::Create("a");
    Destroy(o.Get(), 0.5f);
    Seconds(0.45f);
    EXPECT_TRUE(o);
    Time::SetTimeScale(0.0f);
    // A full second passes with the scale at zero and must not use up the 0.05 s still left. The
    // 0.1 s after that does.
    Seconds(1.0f);
    EXPECT_TRUE(o);
    Time::SetTimeScale(1.0f);
    Seconds(0.1f);
    EXPECT_FALSE(o);
}

TEST_F(FrameOrder, DestroyingAComponentLeavesItsObject) {
    auto& o = SceneObject::Create("a");
    Ref<Recorder> r = o.AddComponent<Recorder>();
    Destroy(r.Get());
    Frames(1);
    EXPECT_FALSE(r);
    // The object stays and only its component goes, so the lookup finds nothing while the object
    // count remains 1.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 1);
}

class Sleeper : public Component {
public:
    int fired = 0;
    void Fire() { ++fired; }
};

TEST_F(FrameOrder, InvokeRunsAfterTheDelayUnlessTheComponentIsDestroyed) {
    auto& a = SceneObject::Create("a").AddComponent<Sleeper>();
    auto& b = SceneObject::Create("b").AddComponent<Sleeper>();
    a.Invoke(&Sleeper::Fire, 0.1f);
    b.Invoke(&Sleeper::Fire, 0.1f);
    Destroy(b.sceneObject());
    // Five frames are about 0.083 s and seven about 0.117 s, on either side of the 0.1 s delay.
    // The second sleeper is destroyed in the first of these frames, so its counter must not be
    // read afterwards.
    Frames(5);
    EXPECT_EQ(a.fired, 0);
    Frames(2);
    EXPECT_EQ(a.fired, 1);
}

// Turns its target on in its own Start.
class Activator : public Component {
public:
    // Filled in after AddComponent returns. That is early enough, because Start is not called
    // until a frame runs.
    SceneObject* target = nullptr;

protected:
    void Start() override { target->SetActive(true); }
};

// A component awoken and then left unable to start (disabled, or its object or a parent made
// inactive) starts once it can again, whatever makes it able: the engine does not look at the
// waiting ones every frame, so each way of freeing one must reach it.
TEST_F(FrameOrder, AComponentWaitingForItsStartStartsOnceItCan) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, Recorder& r)> hold, free;
        // Which frame after the freeing call must bring Start: 1 is the very next one, 2 the one
        // after it.
        int framesToStart;
    };
    const Case cases[] = {
        {"enabled again", [](SceneObject&, Recorder& r) { r.SetEnabled(false); },
         [](SceneObject&, Recorder& r) { r.SetEnabled(true); }, 1},
        {"its object active again", [](SceneObject&, Recorder& r) { r.sceneObject().SetActive(false); },
         [](SceneObject&, Recorder& r) { r.sceneObject().SetActive(true); }, 1},
        {"its parent active again", [](SceneObject& parent, Recorder&) { parent.SetActive(false); },
         [](SceneObject& parent, Recorder&) { parent.SetActive(true); }, 1},
        // Activated from a later component's Start, in a pass that has already passed it by.
        {"activated by another's Start", [](SceneObject& parent, Recorder&) { parent.SetActive(false); },
         [](SceneObject& parent, Recorder&) { SceneObject::Create("on").AddComponent<Activator>().target = &parent; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& parent = SceneObject::Create("parent");
        auto& child = SceneObject::Create("child");
        child.transform().SetParent(&parent.transform(), false);
        auto& r = child.AddComponent<Recorder>();
        c.hold(parent, r);
        // The component woke when it was added and was held back at once, so several frames must
        // pass without its Start.
        Frames(3);
        EXPECT_EQ(std::count(log.begin(), log.end(), "r.Start"), 0);
        c.free(parent, r);
        // Zero frames in most cases, which shows that freeing the component does not itself call
        // Start. In the last case one frame passes, in which the other component's Start does the
        // activating.
        Frames(c.framesToStart - 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "r.Start"), 0);
        Frames(1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "r.Start"), 1);
        // It gets the rest of the frame in which it starts, down to LateUpdate.
        EXPECT_EQ(log.back(), "r.LateUpdate");
        // Takes the child with it, so the next case does not find this recorder still logging.
        Destroy(parent);
        Frames(1);
    }
}

}  // namespace
