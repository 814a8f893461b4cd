/*
 * Measures the game's sounds and music as raw samples, then checks that the audio manager is
 * handed those same clips and that a loud pile-up of them stays below full scale after limiting.
 * GameSounds::All gives one set that lasts for the whole process, so the tests share it, and
 * whichever runs first causes it to be made. The fixtures put a key-value store or an audio
 * backend in a global place and must take it out again, or later tests would run against it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "content/audio/GameSounds.h"
#include "content/audio/Music.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/AudioManager.h"
#include "support/AudioMeasure.h"
#include "support/EngineFixture.h"

namespace {

using namespace audio_measure;

TEST(GameSounds, EveryClipIsShortCleanAndAudible) {
    const GameSounds::Set& s = GameSounds::All();
    const struct {
        const char* name;
        const GameSounds::Clip& clip;
        float minSeconds, maxSeconds;
        // Used by each row that gives no fifth value. The jump, land and points tick rows lower it
        // to 0.2.
        float minPeak = 0.3f;
    } clips[] = {
        {"button click", s.buttonClick, 0.02f, 0.12f}, {"star", s.star, 0.2f, 1.5f},
        {"coin", s.coin, 0.1f, 0.8f},                  {"purchase", s.purchase, 0.2f, 1.5f},
        {"level complete", s.levelComplete, 0.5f, 3.0f}, {"hand clap", s.handClap, 0.05f, 0.6f},
        {"error", s.error, 0.1f, 1.0f},                {"race start", s.raceStart, 0.2f, 1.0f},
        // Heard at every jump and landing: short and quieter than the rest.
        {"jump", s.jump, 0.05f, 0.3f, 0.2f},           {"land", s.land, 0.05f, 0.3f, 0.2f},
        {"turbo", s.turbo, 0.2f, 1.0f},                {"coil", s.coil, 0.2f, 1.0f},
        {"knock-out", s.knockOut, 0.2f, 1.0f},         {"power-up", s.powerUp, 0.2f, 1.2f},
        {"overtake", s.overtake, 0.1f, 0.5f},          {"finish line", s.finishLine, 0.3f, 2.0f},
        {"pillow", s.pillow, 0.1f, 0.8f},              {"confetti", s.confetti, 0.2f, 1.5f},
        {"points tick", s.pointsTick, 0.01f, 0.1f, 0.2f}, {"finish stinger", s.finishStinger, 0.5f, 3.0f},
    };
    for (const auto& c : clips) {
        ASSERT_NE(c.clip, nullptr) << c.name;
        const AudioClip& clip = *c.clip;
        EXPECT_EQ(clip.sampleRate, 44100) << c.name;
        EXPECT_GE(clip.length(), c.minSeconds) << c.name;
        EXPECT_LE(clip.length(), c.maxSeconds) << c.name;
        // Folding the samples into one flag gives a single failure for a broken clip instead of
        // one for each bad sample.
        bool finite = true;
        for (float v : clip.samples) finite = finite && std::isfinite(v);
        EXPECT_TRUE(finite) << c.name;
        EXPECT_GE(Peak(clip.samples), c.minPeak) << c.name << " is too quiet";
        EXPECT_LE(Peak(clip.samples), 0.8f) << c.name << " leaves no headroom for overlaps";
        // No click where the sound stops, and no note cut before its fade: the last millisecond
        // is near silence.
        const std::size_t tailSamples = 44u * static_cast<std::size_t>(clip.channels);
        // At 44100 Hz, 44 frames last just under a millisecond. Samples are interleaved, so a
        // stereo clip's tail is 88 values. The clip must hold at least that many, or the start
        // iterator would fall before its beginning.
        const std::vector<float> tail(clip.samples.end() - static_cast<std::ptrdiff_t>(tailSamples), clip.samples.end());
        EXPECT_LT(Peak(tail), 0.01f) << c.name;
    }
}

// The slide's hiss loops under the whole race: its end must run into its start unheard.
TEST(GameSounds, TheSlideLoopJoinsItsEndToItsStart) {
    const std::vector<float>& m = GameSounds::All().slide->samples;
    // More than a second of sound also keeps the windows measured below in range: at 44100 samples
    // the middle one runs from 11025 to 15435.
    ASSERT_GT(m.size(), 44100u);
    // The largest jump between neighbouring samples inside the loop is the yardstick for the seam.
    // If it is 0.05, a last sample of -0.03 followed by a first of 0.01 is a jump of 0.04 and
    // passes.
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < m.size(); ++i) largestStep = std::max(largestStep, std::abs(m[i] - m[i - 1]));
    EXPECT_LE(std::abs(m.front() - m.back()), largestStep);
    // Level stays steady across the seam: the 10 ms either side carry the energy of the middle.
    const auto rms = [&](std::size_t from, std::size_t count) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(m[i]) * m[i];
        return std::sqrt(sum / static_cast<double>(count));
    };
    // The middle window is 100 ms long and starts a quarter of the way in. Each edge may fall to
    // half its level, about 6 dB, before the seam counts as a dip.
    const double middle = rms(m.size() / 4, 4410);
    EXPECT_GT(rms(0, 441), 0.5 * middle);
    EXPECT_GT(rms(m.size() - 441, 441), 0.5 * middle);
    // The checks above take neighbouring values as neighbours in time. In an interleaved stereo
    // clip they would compare left with right.
    EXPECT_TRUE(GameSounds::All().slide->channels == 1);
}

// Made a step at a time (as the splash does where there are no threads), the set is complete
// only after many small steps (every bar of music is one), and it is the set every later call gets.
TEST(GameSounds, StepByStepTheSetIsMadeOnceAndWhole) {
    // Counting starts at one because the call that returns true is a step too, and the loop body
    // does not count it. If an earlier test already made the set, the first call returns true and
    // the count stays at one.
    int steps = 1;
    while (!GameSounds::MakeSome()) ++steps;
    if (steps > 1) {  // not made before in this process
        EXPECT_GT(steps, 40) << "more steps than clips: the music goes a bar at a time";
    }
    const GameSounds::Set& s = GameSounds::All();
    for (const GameSounds::Clip* clip : {&s.buttonClick, &s.music, &s.raceMusic, &s.resultsMusic, &s.finishStinger})
        EXPECT_NE(*clip, nullptr);
    // Once the set is whole, a further call must report it finished and leave the set at the same
    // address, since clips taken from it are held elsewhere.
    EXPECT_TRUE(GameSounds::MakeSome());
    EXPECT_EQ(&GameSounds::All(), &s);
}

TEST(Music, APieceComposedABarAtATimeIsThePieceMadeAtOnce) {
    const auto whole = Music::Make(Music::Piece::Results);
    Music::Composer composer(Music::Piece::Results);
    int steps = 0;
    while (composer.Step()) ++steps;
    const auto stepped = composer.Take();
    // Both sequences are indexed by the same counter below, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(stepped->sequence.size(), whole->sequence.size());
    EXPECT_GT(steps, 1);
    // Samples are compared exactly, with no tolerance: composing in steps must give the very same
    // values as composing in one go.
    for (std::size_t i = 0; i < whole->sequence.size(); ++i)
        ASSERT_EQ(stepped->sequence[i]->samples, whole->sequence[i]->samples) << "bar " << i;
    EXPECT_EQ(stepped->name, whole->name);
}

// Every piece: long before it repeats, stereo, its weight where a phone's speaker plays, and
// bars that join without a click.
TEST(GameSounds, MusicPiecesAreLongStereoAndCarryOnAPhone) {
    const GameSounds::Set& s = GameSounds::All();
    const struct {
        const char* name;
        const GameSounds::Clip& piece;
    } pieces[] = {{"menu", s.music}, {"race", s.raceMusic}, {"results", s.resultsMusic}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.piece, nullptr);
        ASSERT_TRUE(p.piece->IsSequence());
        EXPECT_GE(p.piece->length(), 90.0f) << "heard again too soon";
        EXPECT_LE(p.piece->length(), 240.0f);
        // A sequence can hold the same bar several times by pointing to one clip. Each clip is
        // measured once, so repeats do not weigh on the peak, bass and stereo figures.
        std::set<const AudioClip*> distinct;
        std::vector<float> all;
        for (const auto& bar : p.piece->sequence) {
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->channels, 2);
            if (!distinct.insert(bar.get()).second) continue;
            all.insert(all.end(), bar->samples.begin(), bar->samples.end());
            // The bars are stereo, so two values are the first frame and 88 values are the last 44
            // frames, about a millisecond.
            const std::vector<float> head(bar->samples.begin(), bar->samples.begin() + 2);
            const std::vector<float> tail(bar->samples.end() - 88, bar->samples.end());
            EXPECT_LT(Peak(head), 0.02f) << "a bar starts with a jump";
            EXPECT_LT(Peak(tail), 0.02f) << "a bar ends with a cut";
        }
        EXPECT_GE(distinct.size(), 8u) << "a piece of few bars tires";
        EXPECT_LE(Peak(all), 0.8f);
        EXPECT_LE(EnergyShareBelow(all, 2, 44100, 150.0), 0.25) << "a phone cannot play this much bass";
        double difference = 0.0, total = 0.0;
        // Walks the left and right pairs. A pair of 0.5 and 0.4 adds 0.1 to the difference and 0.9
        // to the total, a share of 0.11, while two equal channels give 0 and fail.
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            difference += std::abs(all[i] - all[i + 1]);
            total += std::abs(all[i]) + std::abs(all[i + 1]);
        }
        EXPECT_GT(difference, 0.05 * total) << "no stereo to speak of";
    }
}

class FillClipsTest : public EngineTest {
protected:
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override {
        // The static instance would outlive the engine's objects and leave the next test pointing
        // at a destroyed manager.
        AudioManager::Instance = nullptr;
        KeyValueStore::SetInstance(nullptr);
    }
};

TEST_F(FillClipsTest, GivesTheManagerEveryClipAndTheMusicLoop) {
    SceneObject& root = SceneObject::Create("Audio");
    AudioManager& audio = root.AddComponent<AudioManager>();
    audio.musicSource = &SceneObject::Create("Music", &root.transform()).AddComponent<AudioSource>();
    GameSounds::FillClips(audio);

    const GameSounds::Set& s = GameSounds::All();
    // These compare pointers, so the manager must share the set's own clips; a copy with equal
    // samples would fail.
    EXPECT_EQ(audio.buttonClip, s.buttonClick);
    EXPECT_EQ(audio.starClip, s.star);
    EXPECT_EQ(audio.coinClip, s.coin);
    EXPECT_EQ(audio.purchaseClip, s.purchase);
    EXPECT_EQ(audio.levelComplete, s.levelComplete);
    EXPECT_EQ(audio.handClap, s.handClap);
    EXPECT_EQ(audio.errorClip, s.error);
    EXPECT_EQ(audio.jumpClip, s.jump);
    EXPECT_EQ(audio.pointsTickClip, s.pointsTick);
    EXPECT_EQ(audio.raceMusic, s.raceMusic);
    EXPECT_EQ(audio.resultsMusic, s.resultsMusic);
    EXPECT_EQ(audio.menuMusic, s.music);
    EXPECT_EQ(audio.musicSource->clip, s.music);
    EXPECT_TRUE(audio.musicSource->loop);
    EXPECT_EQ(&GameSounds::All(), &s) << "made once per run";

    // Without a music source only the effects are set.
    AudioManager& bare = SceneObject::Create("Bare").AddComponent<AudioManager>();
    GameSounds::FillClips(bare);
    EXPECT_EQ(bare.coinClip, s.coin);
}

}  // namespace

namespace {

// Eight of the game's loudest sounds at once over the race music, everything at full volume,
// through the loopback device and the limiter that --audio-out and a phone's output use.
class OverlapTest : public EngineTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, then with
        // an empty backend.
        if (!OpenAlBackend::LoopbackAvailable()) GTEST_SKIP() << "no ALC_SOFT_loopback here";
        backend = OpenAlBackend::OpenLoopback(44100);
        ASSERT_NE(backend, nullptr);
        AudioBackend::SetCurrent(backend.get());
    }
    void TearDown() override {
        // The current backend is registered as a plain pointer, so it is cleared before the object
        // behind it is destroyed.
        AudioBackend::SetCurrent(nullptr);
        backend.reset();
    }
    std::unique_ptr<OpenAlBackend> backend;
};

TEST_F(OverlapTest, EightSoundsAtOnceNeverClipThroughTheLimiter) {
    const GameSounds::Set& s = GameSounds::All();
    AudioSource& music = SceneObject::Create("Music").AddComponent<AudioSource>();
    music.clip = s.raceMusic;
    music.loop = true;
    music.Play();
    AudioSource& effects = SceneObject::Create("Effects").AddComponent<AudioSource>();
    for (const auto& clip : {s.finishLine, s.knockOut, s.raceStart, s.turbo, s.coil, s.purchase, s.powerUp, s.star})
        effects.PlayOneShot(clip);
    std::vector<float> mix = backend->Render(44100);
    // Without this check the limit below could pass on a mix that was quiet to begin with.
    EXPECT_GT(Peak(mix), 0.89f) << "the pile-up itself goes past -1 dBFS: the limiter has work to do";
    PeakLimiter limiter(0.881f, 220, 0.08f, 44100);
    // The mix is interleaved stereo, so the number of frames is half the number of values.
    limiter.Process(mix.data(), static_cast<int>(mix.size() / 2));
    // A level of -1 dBFS is a peak of about 0.891. The 0.881 given to the limiter is about -1.1
    // dBFS, which leaves a tenth of a decibel to spare.
    EXPECT_LE(Dbfs(Peak(mix)), -1.0);
    EXPECT_EQ(ClippedSamples(mix), 0);
}

}  // namespace
