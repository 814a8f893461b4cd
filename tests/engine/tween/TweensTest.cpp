/*
 * Drives tweens through whole engine frames and checks the values they write, when their callbacks
 * fire and how long they live. A test starts tweens on the fixture's target or on objects of its
 * own, advances time with Run or Frames, and then reads the transform or a captured variable.
 * Creating a tween changes nothing by itself: it reads its start value when it first steps, so
 * what happens between creation and the first frame matters. The engine's tween count shows
 * whether finished tweens were let go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace {

// 0.02 s frames so tween times land on whole frames.
constexpr float kDt = 0.02f;

class TweensTest : public EngineTest {
protected:
    // Adding 0.5 rounds to the nearest frame count. Without it, a quotient just below a whole
    // number, such as 24.9999 for half a second, would lose a frame.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Members are initialised in the order they are declared, so object has to stay above t, which
    // is taken from it.
    SceneObject& object = SceneObject::Create("target");
    Transform& t = object.transform();
};

TEST_F(TweensTest, MoveUsesOutQuadByDefaultAndEndsOnTarget) {
    Tweens::LocalMove(t, Vec3(10, 0, 0), 1.0f);
    Run(0.5f);
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-4f);  // out-quad at 0.5 is 0.75
    Run(0.5f);
    // The end position is compared exactly: the last step has to land on the target itself,
    // without rounding left over from the easing.
    EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(engine.tweens().Count(), 0);  // discarded on completion
}

TEST_F(TweensTest, StartValueIsReadWhenTheTweenFirstSteps) {
    Tweens::MoveY(t, 10.0f, 1.0f).SetEase(Ease::Linear);
    t.SetPosition(Vec3(0, 5, 0));  // moved after creation, before the first step
    Run(0.5f);
    // Halfway from 5 to 10 is 7.5. A start read at creation would have been 0 and given 5.
    EXPECT_NEAR(t.position().y, 7.5f, 1e-4f);
}

TEST_F(TweensTest, TimeScaleZeroFreezesTweens) {
    Tweens::LocalMoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear);
    Run(0.1f);
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    // The second of frames at scale 0 adds nothing to the tween's time, so it still stands at 0.1
    // of 0.2 s.
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    Time::SetTimeScale(1.0f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
}

TEST_F(TweensTest, SequenceAppendJoinIntervalAndCallbackTiming) {
    SceneObject& other = SceneObject::Create("other");
    std::vector<std::pair<const char*, float>> events;
    // The returned lambda outlives this call, so it copies what, while events is captured by
    // reference to collect every note in one list.
    auto note = [&](const char* what) { return [&, what] { events.emplace_back(what, Time::time()); }; };
    // Event times are measured from here, so the test does not depend on the clock reading 0 at
    // its start.
    const float start = Time::time();

    Sequence& s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 1.0f, 0.4f).OnComplete(note("move")));            // 0.0 – 0.4
    s.Join(Tweens::LocalScale(other.transform(), Vec3(2), 0.2f).OnComplete(note("join")));  // 0.0 – 0.2
    s.AppendInterval(0.3f);                                                           // 0.4 – 0.7
    s.AppendCallback(note("callback"));                                               // 0.7
    s.Append(Tweens::LocalMoveY(t, 1.0f, 0.5f).OnComplete(note("second")));           // 0.7 – 1.2
    s.OnComplete(note("sequence"));
    // 0.4 + 0.3 + 0.5 = 1.2. The joined tween runs beside the first move and is shorter, so it
    // adds nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.2f);

    Run(1.3f);
    const std::vector<std::pair<const char*, float>> expected = {
        {"join", 0.2f}, {"move", 0.4f}, {"callback", 0.7f}, {"second", 1.2f}, {"sequence", 1.2f}};
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compares the text, since equal string literals need not share an address.
        EXPECT_STREQ(events[i].first, expected[i].first);
        EXPECT_NEAR(events[i].second - start, expected[i].second, 1e-3f) << expected[i].first;
    }
    EXPECT_EQ(t.localPosition(), Vec3(1, 1, 0));
}

TEST_F(TweensTest, SequenceStepsReadTheirStartWhenTheyBegin) {
    Sequence& s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveY(t, 2.0f, 0.2f));
    s.Append(Tweens::LocalMoveY(t, 0.0f, 0.2f).SetEase(Ease::Linear));
    Run(0.3f);
    // Had the second step read its start when it was created, it would run from 0 to 0 and y would
    // be 0 here.
    EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4f);  // halfway back down from 2, not from 0
}

TEST_F(TweensTest, JumpAndPunchEndStates) {
    SceneObject& jumper = SceneObject::Create("jumper");
    float highest = 0.0f;
    Tweens::Jump(jumper.transform(), Vec3(4, 0, 0), 2.5f, 1, 0.8f).SetEase(Ease::InOutQuad);
    Tweens::PunchScale(t, Vec3(0.3f), 0.3f, 10, 1.0f);
    // 45 frames are 0.9 s, enough for both tweens to finish. The height is sampled after each
    // frame because the peak comes in mid-flight and is gone by the end.
    for (int i = 0; i < 45; ++i) {
        Frames(1, kDt);
        highest = std::max(highest, jumper.transform().position().y);
    }
    EXPECT_EQ(jumper.transform().position(), Vec3(4, 0, 0));
    // No frame need fall exactly on the peak, so the highest sample may be a little below 2.5.
    EXPECT_NEAR(highest, 2.5f, 0.05f);
    EXPECT_EQ(t.localScale(), Vec3(1.0f));
}

TEST_F(TweensTest, PunchOvershootsBothWaysWithElasticity) {
    float lo = 1.0f, hi = 1.0f;
    Tweens::PunchScale(t, Vec3(0.3f), 0.3f, 10, 1.0f);
    for (int i = 0; i < 300; ++i) {
        // Frames of 1 ms are used here because the punch swings several times within 0.3 s, and 20
        // ms frames could step over its extremes.
        Frames(1, 0.001f);
        lo = std::min(lo, t.localScale().x);
        hi = std::max(hi, t.localScale().x);
    }
    EXPECT_NEAR(hi, 1.3f, 0.01f);
    EXPECT_LT(lo, 0.8f);  // swings back past rest, by nearly the push
}

TEST_F(TweensTest, RotationModes) {
    SceneObject& spinner = SceneObject::Create("spinner");
    Tweens::Rotate(spinner.transform(), Vec3(0, 450, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tweens::Rotate(t, Vec3(0, 270, 0), 1.0f).SetEase(Ease::Linear);  // shortest way: -90
    Run(0.5f);
    // FastBeyond360 keeps the full 450 degrees: half is 225, and the end reads back as 450 - 360 =
    // 90. The default mode turns -90 instead, so it passes -45, read as 315, and ends at 270.
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 225.0f, 0.1f);
    EXPECT_NEAR(t.eulerAngles().y, 315.0f, 0.1f);
    Run(0.5f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 90.0f, 0.1f);
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 0.1f);
}

TEST_F(TweensTest, KillStopsOrCompletesTheTargetsTweensOnly) {
    SceneObject& other = SceneObject::Create("other");
    int completions = 0;
    Tweens::LocalMoveX(t, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    Tweens::LocalMoveX(other.transform(), 1.0f, 1.0f);
    Run(0.5f);
    // The return value counts the tweens ended on this target; the one on other keeps running and
    // reaches 1 below.
    EXPECT_EQ(Tweens::Kill(object), 1);
    const float stoppedAt = t.localPosition().x;
    Run(1.0f);
    EXPECT_EQ(t.localPosition().x, stoppedAt);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1.0f);

    Tweens::LocalMoveX(t, 5.0f, 1.0f).OnComplete([&] { ++completions; });
    Run(0.1f);
    // Passing true jumps the tween to its end value and fires OnComplete. The count becomes 1, not
    // 2, because the first tween was killed without completing.
    Tweens::Kill(object, true);
    EXPECT_FLOAT_EQ(t.localPosition().x, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, TweensDieWithTheirTargetOrOwner) {
    SceneObject& owner = SceneObject::Create("owner");
    int calls = 0;
    Tweens::LocalMoveX(t, 1.0f, 1.0f);
    // This tween writes through a callback and not to a transform, so its owner is the only object
    // that can end its life early.
    Tweens::To(owner, 0.0f, 1.0f, 1.0f, [&](float) { ++calls; });
    Run(0.1f);
    Destroy(object);
    Destroy(owner);
    Frames(1, kDt);  // destruction happens at the end of this frame
    // Read after the frame that destroys the owner, since the tween may still step once during it.
    const int before = calls;
    Run(0.5f);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(engine.tweens().Count(), 0);
}

TEST_F(TweensTest, FreeValueAndDelay) {
    float value = -1.0f;
    Tweens::To(object, 0.0f, 1.0f, 0.2f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(0.1f);
    Run(0.1f);
    // During the delay the setter is not called at all, not even with the start value 0, so the
    // initial -1 remains.
    EXPECT_EQ(value, -1.0f);
    Run(0.1f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// Landings, coins and coils start tweens mid-race. However a tween ends, its block goes back to
// the pool, and the next tweens of the same kinds take blocks from there, not from the heap.
TEST_F(TweensTest, EveryWayATweenEndsGivesItsMemoryToTheNext) {
    if (!BlockPool::Pooling()) GTEST_SKIP() << "sanitizer build: tweens live on the heap";
    enum class End { Completes, Killed, KilledAtItsEnd, TargetDestroyed, SequenceCompletes };
    const struct {
        End end;
        const char* name;
    } cases[] = {
        {End::Completes, "completes"},
        {End::Killed, "killed"},
        {End::KilledAtItsEnd, "killed at its end"},
        {End::TargetDestroyed, "target destroyed"},
        {End::SequenceCompletes, "sequence completes"},
    };
    for (const auto& c : cases) {
        // Kept outside the round loop, because the second round compares against the count the
        // first one left.
        int freeBefore = 0;
        for (int round = 0; round < 2; ++round) {  // the first round fills the pool
            SceneObject& target = SceneObject::Create("pooled");
            Transform& tt = target.transform();
            if (c.end == End::SequenceCompletes) {
                Sequence& s = Tweens::NewSequence(&target);
                s.Append(Tweens::LocalMove(tt, Vec3(1, 0, 0), 0.2f));
                s.Join(Tweens::LocalRotate(tt, Vec3(0, 90, 0), 0.3f));
            } else {
                Tweens::LocalMove(tt, Vec3(1, 0, 0), 0.2f);
                Tweens::LocalRotate(tt, Vec3(0, 90, 0), 0.3f);
                Tweens::PunchScale(tt, Vec3(0.2f), 0.3f);
            }
            if (round == 1) {
                // Both branches above take three blocks: three separate tweens, or a sequence and
                // its two steps. A smaller drop would mean that a tween got its memory elsewhere.
                EXPECT_EQ(TweenPool().FreeBlocks(), freeBefore - 3) << c.name;
            }
            // Lets the tweens step before they are ended, so the kill and destroy cases hit tweens
            // that are already running.
            Run(0.1f);
            switch (c.end) {
                // Together with the 0.1 s above this makes 0.4 s, past the longest tween of 0.3 s.
                case End::Completes:
                case End::SequenceCompletes: Run(0.3f); break;
                case End::Killed: Tweens::Kill(target); break;
                case End::KilledAtItsEnd: Tweens::Kill(target, true); break;
                // The extra frames are needed because Destroy takes effect at the end of a frame.
                case End::TargetDestroyed: Destroy(target); Run(0.1f); break;
            }
            EXPECT_EQ(engine.tweens().Count(), 0) << c.name;
            if (round == 0) {
                freeBefore = TweenPool().FreeBlocks();
            } else {
                // An unchanged count means that all three blocks came back and that the round
                // added no new ones.
                EXPECT_EQ(TweenPool().FreeBlocks(), freeBefore) << c.name;
            }
        }
    }
}

}  // namespace
