/*
 * Feeds scripted mouse, finger and focus changes to the pointer tracker and the focus pause, with
 * no window or device involved. Pointer calls queue events in an InputState, which is then drained
 * into a short string and compared with the expected one. The focus test steps one pause through
 * present, away, away and present again, checking the time scale after each step and the audio
 * calls at the end.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Input.h"
#include "engine/platform/sdl/FocusPause.h"
#include "engine/platform/sdl/PointerTracker.h"

namespace {

// What reached the input state, one letter per event: d(own), u(p), m(ove), with x.
std::string Applied(InputState& input) {
    std::string out;
    input.BeginFrame([&](const PointerEvent& e) {
        out += e.type == PointerEventType::Down ? 'd' : e.type == PointerEventType::Up ? 'u' : 'm';
        out += std::to_string(static_cast<int>(e.position.x));
        out += ' ';
    });
    return out;
}

TEST(PointerTracker, FirstFingerOrTheMouseOwnsThePointerUntilItLifts) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table must capture nothing; the tracker
        // and input come in as arguments.
        void (*events)(PointerTracker&, InputState&);
        const char* expected;
    } cases[] = {
        {"mouse press, move, release",
         [](PointerTracker& p, InputState& in) {
             p.MouseDown({1, 0}, in);
             p.MouseMove({2, 0}, in);
             p.MouseUp({3, 0}, in);
         },
         "d1 m2 u3 "},
        {"a second finger is ignored while the first holds",
         [](PointerTracker& p, InputState& in) {
             p.FingerDown(7, {1, 0}, in);
             p.FingerDown(8, {5, 0}, in);
             p.FingerMove(8, {6, 0}, in);
             p.FingerUp(8, {6, 0}, in);
             p.FingerMove(7, {2, 0}, in);
             p.FingerUp(7, {3, 0}, in);
         },
         "d1 m2 u3 "},
        {"the mouse waits while a finger holds",
         [](PointerTracker& p, InputState& in) {
             // Finger 7 holds, so the whole mouse press at 5 to 6 leaves no trace. Its lift at 3
             // frees the pointer, and finger 8 can then start a new press at 4.
             p.FingerDown(7, {1, 0}, in);
             p.MouseDown({5, 0}, in);
             p.MouseMove({6, 0}, in);
             p.MouseUp({6, 0}, in);
             p.FingerUp(7, {3, 0}, in);
             p.FingerDown(8, {4, 0}, in);
         },
         "d1 u3 d4 "},
        {"a cancelled press is released where it was",
         [](PointerTracker& p, InputState& in) {
             p.MouseDown({1, 0}, in);
             p.MouseMove({2, 0}, in);
             // Cancel takes no position, so the release lands at the last one seen, x = 2. The
             // late MouseUp at 9 and the second Cancel find nothing held and add no event.
             p.Cancel(in);
             p.MouseUp({9, 0}, in);
             p.Cancel(in);
         },
         "d1 m2 u2 "},
    };
    for (const auto& c : cases) {
        InputState input;
        PointerTracker tracker;
        c.events(tracker, input);
        EXPECT_EQ(Applied(input), c.expected) << c.what;
    }
}

class RecordingAudio final : public AudioBackend {
public:
    void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
    void Play(const AudioSource&) override {}
    void Stop(const AudioSource&) override {}
    // Logs P for pause and R for resume, so order and repeats both show.
    void SetPaused(bool paused) override { calls += paused ? 'P' : 'R'; }
    std::string calls;
};

TEST(FocusPause, HoldsTheTimeScaleAtZeroAndGivesBackWhatWasThere) {
    RecordingAudio audio;
    AudioBackend* previous = AudioBackend::SetCurrent(&audio);
    const struct {
        const char* what;
        float before;
        float setWhileAway;  // < 0: nothing set
        float after;
    } cases[] = {
        {"normal speed comes back", 1.0f, -1.0f, 1.0f},
        {"slow motion comes back", 0.25f, -1.0f, 0.25f},
        {"a pause someone else made stays", 0.0f, -1.0f, 0.0f},
        {"a scale set while away is the one that comes back", 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        audio.calls.clear();
        Time::State time;
        time.timeScale = c.before;
        FocusPause pause;
        pause.Update(false, time);
        EXPECT_EQ(time.timeScale, c.before) << c.what;
        pause.Update(true, time);
        EXPECT_EQ(time.timeScale, 0.0f) << c.what;
        // In the last case the scale goes 0, held 0, set to 1 here, held at 0 again by the next
        // update, then back to 1 on return.
        if (c.setWhileAway >= 0.0f) time.timeScale = c.setWhileAway;
        pause.Update(true, time);
        EXPECT_EQ(time.timeScale, 0.0f) << c.what << ": held while away";
        EXPECT_TRUE(pause.paused());
        pause.Update(false, time);
        EXPECT_EQ(time.timeScale, c.after) << c.what;
        // One pause and one resume, although Update ran twice in each state.
        EXPECT_EQ(audio.calls, "PR") << c.what;
    }
    // The recorder is a local, so the earlier backend must be back before it goes out of scope.
    AudioBackend::SetCurrent(previous);
}

}  // namespace
