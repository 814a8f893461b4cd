/*
 * Runs coroutine routines on a component and checks when they wake, what ends them and where their
 * frames go. Waiter's routines log a frame or fixed step number at each wake, so a test can
 * compare the log with exact numbers. A routine runs up to its first wait inside StartRoutine, and
 * the engine's frames resume it from there. The last two tests count free blocks in the frame pool
 * instead, and are skipped when pooling is off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/routine/RoutineFramePool.h"
#include "engine/routine/RoutineScheduler.h"
#include "support/EngineFixture.h"

namespace {

// Notes the frame number each time it wakes.
class Waiter : public Component {
public:
    std::vector<long long> wakes;
    RoutineHandle handle;

    Routine EveryFrame() {
        for (;;) {
            wakes.push_back(Time::frameCount());
            co_await NextFrame{};
        }
    }
    Routine Counted(int n) {
        wakes.push_back(Time::frameCount());
        co_await Frames{n};
        wakes.push_back(Time::frameCount());
    }
    Routine Timed(float s) {
        wakes.push_back(Time::frameCount());
        co_await Seconds{s};
        wakes.push_back(Time::frameCount());
    }
    Routine Fixed() {
        for (;;) {
            // Waits before noting anything, so the first entry is the first step taken after the
            // start, not the moment of starting.
            co_await NextFixedStep{};
            wakes.push_back(Time::Current().fixedStepCount);
        }
    }
    // Stops itself and starts a fresh copy, as a driver that notices it is stuck does.
    Routine Restarting(int* generations) {
        ++*generations;
        // StartRoutine runs this first step before it returns, so handle does not yet name this
        // copy. Waiting a frame lets the assignment happen before StopRoutine uses it.
        co_await NextFrame{};
        if (*generations < 3) {
            // The body goes on after stopping itself and still uses its parameters, so the
            // routine's frame has to last until co_return.
            StopRoutine(handle);
            handle = StartRoutine(Restarting(generations));
            co_return;
        }
        for (;;) co_await NextFrame{};
    }
};

class RoutineTest : public EngineTest {
protected:
    // Must stay declared before w, which is initialised from it.
    SceneObject& object = SceneObject::Create("o");
    Waiter& w = object.AddComponent<Waiter>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
    w.StartRoutine(w.EveryFrame());
    EXPECT_EQ(w.wakes, (std::vector<long long>{0}));
    Frames(3);
    EXPECT_EQ(w.wakes, (std::vector<long long>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, FramesWaitCountsWholeFrames) {
    Frames(1);
    w.StartRoutine(w.Counted(3));
    Frames(5);
    // Started in frame 1 and waiting three whole frames, it wakes in frame 4.
    EXPECT_EQ(w.wakes, (std::vector<long long>{1, 4}));
}

TEST_F(RoutineTest, SecondsWaitUsesScaledTimeAndFreezesAtTimeScaleZero) {
    w.StartRoutine(w.Timed(0.5f));
    Frames(10, 0.02f);  // 0.2 s
    Time::SetTimeScale(0.0f);
    Frames(100, 0.02f);  // no game time passes
    EXPECT_EQ(w.wakes.size(), 1u);
    Time::SetTimeScale(1.0f);
    Frames(14, 0.02f);  // 0.48 s
    EXPECT_EQ(w.wakes.size(), 1u);
    Frames(1, 0.02f);  // 0.5 s
    ASSERT_EQ(w.wakes.size(), 2u);
    // 10 + 100 + 14 + 1 frames. The frozen ones still count as frames, though they add no game
    // time.
    EXPECT_EQ(w.wakes[1], 125);
}

TEST_F(RoutineTest, NextFixedStepWakesAfterEachPhysicsStep) {
    w.StartRoutine(w.Fixed());
    Frames(2, 0.05f);  // 0.1 s: five fixed steps
    // One wake for each fixed step, not for each frame: two frames hold five steps of 0.02 s.
    EXPECT_EQ(w.wakes, (std::vector<long long>{1, 2, 3, 4, 5}));
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    const RoutineHandle h = w.StartRoutine(w.EveryFrame());
    w.StartRoutine(w.EveryFrame());
    Frames(1);
    w.StopRoutine(h);
    Frames(1);
    EXPECT_EQ(w.wakes.size(), 5u);  // 2 first steps, 2 in frame 1, 1 in frame 2
    w.StopAllRoutines();
    Frames(2);
    EXPECT_EQ(w.wakes.size(), 5u);
    EXPECT_EQ(engine.routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsDeactivatedAndAreNotResumed) {
    w.StartRoutine(w.EveryFrame());
    object.SetActive(false);
    Frames(2);
    object.SetActive(true);
    Frames(2);
    // The only entry is from the first step inside StartRoutine. Activating the object again does
    // not bring the routine back.
    EXPECT_EQ(w.wakes.size(), 1u);
    EXPECT_EQ(engine.routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, RoutinesEndWhenTheirOwnerIsDestroyed) {
    w.StartRoutine(w.EveryFrame());
    Destroy(object);
    // Destroy takes effect at the end of a frame, so the routine is only expected gone after
    // frames have run.
    Frames(3);
    EXPECT_EQ(engine.routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, DisabledComponentKeepsItsRoutines) {
    w.StartRoutine(w.EveryFrame());
    w.SetEnabled(false);
    Frames(2);
    // One first step plus two frames: disabling the component, unlike deactivating its object,
    // does not end its routines.
    EXPECT_EQ(w.wakes.size(), 3u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartAnother) {
    int generations = 0;
    w.handle = w.StartRoutine(w.Restarting(&generations));
    Frames(5);
    // Generation 1 starts at once, 2 in the first frame and 3 in the second. The third finds the
    // limit reached and keeps waiting, so one routine is left at the end.
    EXPECT_EQ(generations, 3);
    EXPECT_EQ(engine.routines().ActiveCount(), 1);
    EXPECT_TRUE(engine.routines().IsRunning(w.handle));
}

// Coins, turbo pads and power-ups start routines mid-race. However a routine ends, its frame goes
// back to the pool, and the next routine of the same shape takes it instead of asking the heap.
TEST_F(RoutineTest, EveryWayARoutineEndsGivesItsFrameToTheNext) {
    if (!BlockPool::Pooling()) GTEST_SKIP() << "sanitizer build: routine frames live on the heap";
    enum class End { Finishes, Stopped, OwnerDeactivated, OwnerDestroyed };
    const struct {
        End end;
        const char* name;
    } cases[] = {
        {End::Finishes, "finishes"},
        {End::Stopped, "stopped"},
        {End::OwnerDeactivated, "owner deactivated"},
        {End::OwnerDestroyed, "owner destroyed"},
    };
    for (const auto& c : cases) {
        int freeBefore = 0;
        for (int round = 0; round < 2; ++round) {  // the first round fills the pool
            SceneObject& owner = SceneObject::Create("pooled");
            Waiter& waiter = owner.AddComponent<Waiter>();
            // Calling a routine is what creates its frame, and only the chosen branch is called,
            // so exactly one frame is taken per round. Both rounds of a case use the same routine
            // and so need the same block size.
            const RoutineHandle h = waiter.StartRoutine(c.end == End::Finishes ? waiter.Counted(1) : waiter.EveryFrame());
            if (round == 1) {
                // The frame given back in round 0 is taken again here. Had the heap supplied a new
                // one, the free count would not have dropped.
                EXPECT_EQ(RoutineFramePool().FreeBlocks(), freeBefore - 1) << c.name;
            }
            Frames(1);
            switch (c.end) {
                case End::Finishes: Frames(1); break;
                // No frame follows a stop or a deactivation, so the block must be back in the pool
                // as soon as the call returns. Destroying the owner needs one more frame because
                // it is deferred.
                case End::Stopped: waiter.StopRoutine(h); break;
                case End::OwnerDeactivated: owner.SetActive(false); break;
                case End::OwnerDestroyed: Destroy(owner); Frames(1); break;
            }
            EXPECT_EQ(engine.routines().ActiveCount(), 0) << c.name;
            if (round == 0) {
                freeBefore = RoutineFramePool().FreeBlocks();
            } else {
                EXPECT_EQ(RoutineFramePool().FreeBlocks(), freeBefore) << c.name;
            }
        }
    }
}

// A level makes the frames of its busiest moment while it builds: routines started then take
// them, and a reserve already there is not added to.
TEST_F(RoutineTest, ReservedFramesAreTakenByTheRoutinesThatFollow) {
    if (!BlockPool::Pooling()) GTEST_SKIP() << "sanitizer build: routine frames live on the heap";
    BlockPool pool(64, 128, 256);
    pool.Reserve(128, 3);
    EXPECT_EQ(pool.FreeBlocks(), 6);  // three of 64 bytes, three of 128, none of 256
    // Asks for at least two of each size up to 128. Three are there already, so nothing is added.
    pool.Reserve(128, 2);
    EXPECT_EQ(pool.FreeBlocks(), 6);
    // 100 bytes are too many for a 64 byte block and take one of 128, while 40 bytes fit in one of
    // 64. Release is given the same size again so that the block returns to the right list.
    void* a = pool.Allocate(100);
    void* b = pool.Allocate(40);
    EXPECT_EQ(pool.FreeBlocks(), 4);
    pool.Release(a, 100);
    pool.Release(b, 40);
    EXPECT_EQ(pool.FreeBlocks(), 6);

    ReserveRoutineFrames(8);
    // Read after reserving, because earlier tests may have left blocks in this shared pool.
    const int reserved = RoutineFramePool().FreeBlocks();
    SceneObject& owner = SceneObject::Create("racer");
    Waiter& waiter = owner.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.EveryFrame());
    EXPECT_EQ(RoutineFramePool().FreeBlocks(), reserved - 1);
}

}  // namespace
