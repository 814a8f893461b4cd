/*
 * Plays clips through the audio backend on a loopback device and judges them by the samples that
 * come back, so timing, loudness and overlap are checked as numbers. Render is also the tests'
 * clock: the length of sound asked for is how far playback moves on. Each loopback test therefore
 * plays something, renders up to a chosen moment and measures the peak or the last sample there.
 * The last test opens no device and checks what is left when that fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr int kRate = 44100;
using Clip = std::shared_ptr<const AudioClip>;

// A clip holding one level throughout: what comes out is easy to predict and to add up.
Clip Constant(float level, float seconds, int sampleRate = kRate) {
    // One sample is stored per frame of the clip, so 0.1 s at 44100 Hz gives 4410 samples.
    auto clip = std::make_shared<AudioClip>();
    clip->name = "constant";
    clip->sampleRate = sampleRate;
    clip->samples.assign(static_cast<std::size_t>(seconds * sampleRate), level);
    return clip;
}

// Takes absolute values, so a negative swing counts as loud, and an exact 0.0 means that every
// sample was zero. An empty mix gives 0 too.
float Peak(const std::vector<float>& mix) {
    float peak = 0.0f;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    return peak;
}

// Frames, not floats: 0.05 s is 2205 frames, and the stereo mix holds 4410 values for them.
int FramesOf(float seconds) { return static_cast<int>(seconds * kRate); }

// Sources on a loopback device that is current, so what the engine plays can be read back.
class LoopbackTest : public EngineTest {
protected:
    void SetUp() override {
        if (!OpenAlBackend::LoopbackAvailable())
            GTEST_SKIP() << "ALC_SOFT_loopback is missing from this OpenAL: played sound cannot be read back here";
        backend = OpenAlBackend::OpenLoopback(kRate);
        ASSERT_NE(backend, nullptr);
        // AudioBackend gets a plain pointer while the fixture keeps ownership, which is why
        // TearDown has to clear it again.
        AudioBackend::SetCurrent(backend.get());
        source = &SceneObject::Create("Source").AddComponent<AudioSource>();
    }
    void TearDown() override {
        // Cleared before the backend is destroyed, so the current pointer never refers to a dead
        // object. After a skipped SetUp the backend is null and both steps are harmless.
        AudioBackend::SetCurrent(nullptr);
        backend.reset();
    }

    std::vector<float> Render(float seconds) { return backend->Render(FramesOf(seconds)); }

    std::unique_ptr<OpenAlBackend> backend;
    AudioSource* source = nullptr;
};

TEST_F(LoopbackTest, OneShotIsMixedIntoTheOutput) {
    EXPECT_EQ(Peak(Render(0.05f)), 0.0f) << "nothing played yet";
    source->PlayOneShot(Constant(0.5f, 0.1f));
    const std::vector<float> mix = Render(0.05f);
    ASSERT_EQ(mix.size(), 2u * FramesOf(0.05f));
    EXPECT_GT(Peak(mix), 0.1f);
    // The ears are interleaved, so the last two values are the left and right of the final frame.
    EXPECT_NEAR(mix[mix.size() - 2], mix[mix.size() - 1], 1e-6f) << "flat sound: the same in both ears";
    // With the 0.05 s already rendered this reaches 0.15 s, past the end of the 0.1 s clip.
    Render(0.1f);
    EXPECT_EQ(Peak(Render(0.05f)), 0.0f) << "a one-shot plays once";
    EXPECT_EQ(backend->ActiveVoices(), 0);
}

TEST_F(LoopbackTest, VolumeZeroIsSilent) {
    const Clip clip = Constant(0.5f, 0.5f);
    // Each row gets a source of its own below, so a volume of 0 set in one row can't silence the
    // next. The first row shows that the same clip is audible when nothing mutes it.
    const struct {
        const char* what;
        std::function<void(AudioSource&)> play;
        bool silent;
    } cases[] = {
        {"full volume", [&](AudioSource& s) { s.PlayOneShot(clip); }, false},
        {"source volume 0", [&](AudioSource& s) { s.SetVolume(0.0f); s.PlayOneShot(clip); }, true},
        {"volume scale 0", [&](AudioSource& s) { s.PlayOneShot(clip, 0.0f); }, true},
        {"music turned down while playing",
         [&](AudioSource& s) {
             s.clip = clip;
             s.loop = true;
             s.Play();
             // Sound has to be flowing before the volume drops; otherwise this row would only
             // repeat the case of a source that starts silent.
             Render(0.05f);
             s.SetVolume(0.0f);
         },
         true},
    };
    for (const auto& c : cases) {
        AudioSource& s = SceneObject::Create(c.what).AddComponent<AudioSource>();
        c.play(s);
        Render(0.01f);  // OpenAL glides a gain change over a few samples
        const float peak = Peak(Render(0.1f));
        if (c.silent)
            EXPECT_EQ(peak, 0.0f) << c.what;
        else
            EXPECT_GT(peak, 0.1f) << c.what;
        // Ends the looping music, which would otherwise go on into the next row however long is
        // rendered.
        s.Stop();
        Render(0.5f);  // let one-shots end before the next row
    }
}

TEST_F(LoopbackTest, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
    // At a quarter of full scale, two copies add up to half, which leaves room for the sum to show
    // without clipping.
    const Clip clip = Constant(0.25f, 0.2f);
    source->PlayOneShot(clip);
    const float one = Render(0.05f).back();
    source->PlayOneShot(clip);
    // The second clip starts 0.05 s after the first, so they end at 0.20 s and 0.25 s. This sample
    // is taken at 0.10 s, where both sound.
    const float two = Render(0.05f).back();
    EXPECT_GT(one, 0.05f);
    EXPECT_NEAR(two, 2.0f * one, 0.02f * one) << "the second adds to the first";
    EXPECT_EQ(backend->ActiveVoices(), 2);
    Render(0.12f);  // the first has ended, the second has 0.03 s to go
    // One frame at 0.22 s: back to a single level, so the end of the first clip did not take the
    // second with it.
    EXPECT_NEAR(backend->Render(1).back(), one, 0.02f * one);
    Render(0.1f);
    EXPECT_EQ(backend->ActiveVoices(), 0);

    // Nothing is rendered between the plays or before the count, so the limit has to hold as each
    // sound is started, not at the next mix.
    for (int i = 0; i < OpenAlBackend::kMaxOneShots + 8; ++i) source->PlayOneShot(clip);
    EXPECT_EQ(backend->ActiveVoices(), OpenAlBackend::kMaxOneShots) << "a burst is capped, oldest cut";
}

// Pitch changes how long a clip lasts: 0.2 s of sound takes 0.2 s at pitch 1, 0.1 s at pitch 2 and
// 0.4 s at pitch 0.5. A short look at 0.15 s tells the doubled pitch from the others.
TEST_F(LoopbackTest, OneShotTakesTheSourcePitch) {
    const struct {
        float pitch;
        bool soundingAt150ms;
    } cases[] = {{1.0f, true}, {2.0f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        source->SetPitch(c.pitch);
        source->PlayOneShot(Constant(0.5f, 0.2f));
        Render(0.15f);
        EXPECT_EQ(Peak(backend->Render(16)) > 0.1f, c.soundingAt150ms) << "pitch " << c.pitch;
        // The slowest row still has 0.25 s to play here, and it must be over before the shared
        // source plays again.
        Render(0.5f);
    }
}

TEST_F(LoopbackTest, MusicLoopsUntilStopped) {
    source->clip = Constant(0.5f, 0.05f);
    source->loop = true;
    source->Play();
    Render(0.3f);
    EXPECT_GT(Peak(Render(0.02f)), 0.1f) << "six times round and still playing";
    source->Stop();
    EXPECT_EQ(Peak(Render(0.02f)), 0.0f);

    source->loop = false;
    source->Play();
    // Twice the length of the clip, so a second round would still be heard in the next render if
    // looping had stayed on.
    Render(0.1f);
    EXPECT_EQ(Peak(Render(0.02f)), 0.0f) << "without loop the clip plays once";
}

TEST_F(LoopbackTest, PauseHoldsEverySoundAndResumeGoesOn) {
    source->clip = Constant(0.5f, 0.05f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Constant(0.25f, 0.2f));
    Render(0.05f);
    backend->SetPaused(true);
    // The one-shot has 0.15 s left, and 0.3 s is rendered while paused. Had it run on silently, it
    // would be over by the time of the resume.
    EXPECT_EQ(Peak(Render(0.3f)), 0.0f);
    source->PlayOneShot(Constant(0.25f, 0.2f));  // dropped while paused
    // The looping music and the first one-shot; a queued third sound would make this 3.
    EXPECT_EQ(backend->ActiveVoices(), 2);
    backend->SetPaused(false);
    EXPECT_GT(Peak(Render(0.02f)), 0.1f);
    EXPECT_EQ(backend->ActiveVoices(), 2) << "the one-shot kept its place";
}

TEST_F(LoopbackTest, ClipThatCannotPlayIsNamedOnceAndSkipped) {
    LogCapture log;
    auto broken = std::make_shared<AudioClip>();
    broken->name = "broken";
    broken->sampleRate = 0;
    broken->samples.assign(100, 0.5f);
    // Three attempts at the same clip must leave one log line, so a bad clip played often can't
    // flood the log.
    for (int i = 0; i < 3; ++i) source->PlayOneShot(broken);
    EXPECT_EQ(backend->ActiveVoices(), 0);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("'broken'"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("sample rate 0"), std::string::npos) << log.errors[0];

    // Out-of-range and NaN samples are clamped, not played as noise.
    auto wild = std::make_shared<AudioClip>();
    wild->samples = std::vector<float>(4410, 7.0f);
    // Index 10 falls within the first 0.05 s rendered, so the NaN is part of what is measured.
    wild->samples[10] = std::nanf("");
    source->PlayOneShot(wild);
    const float peak = Peak(Render(0.05f));
    // Lets the wild clip run out, so the reference below is measured alone.
    Render(0.1f);
    source->PlayOneShot(Constant(1.0f, 0.1f));
    // A clip at exactly full scale is the yardstick: equal peaks mean that 7.0 was brought down to
    // 1.0.
    EXPECT_NEAR(peak, Peak(Render(0.05f)), 1e-3f);
}

TEST(OpenAlBackendWithoutDevice, FallsBackToSilenceWithOneClearLine) {
    LogCapture log;
    std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Install("no such sound device");
    EXPECT_EQ(backend, nullptr);
    EXPECT_EQ(AudioBackend::Current(), nullptr);
    // The two lists are counted together, so the message may come at either level, but there must
    // be exactly one.
    ASSERT_EQ(log.infos.size() + log.errors.size(), 1u);
    const std::string line = log.infos.empty() ? log.errors[0] : log.infos[0];
    EXPECT_NE(line.find("'no such sound device'"), std::string::npos) << line;
    EXPECT_NE(line.find("silent"), std::string::npos) << line;

    // Sources still keep their state with no backend: nothing is heard, nothing breaks.
    Engine engine;
    AudioSource& source = SceneObject::Create("Source").AddComponent<AudioSource>();
    source.PlayOneShot(Constant(0.5f, 0.1f));
    // The source counts its one-shots itself, whether or not a backend is there to play them.
    EXPECT_EQ(source.oneShotCount(), 1);
}

}  // namespace
