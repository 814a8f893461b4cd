#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/audio/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/AudioManager.h"
#include "support/EngineFixture.h"

namespace {

TEST(GameSounds, EveryClipIsShortCleanAndAudible) {
    const GameSounds::Set& s = GameSounds::All();
    const struct {
        const char* name;
        const GameSounds::Clip& clip;
        float minSeconds, maxSeconds;
    } clips[] = {
        {"button click", s.buttonClick, 0.02f, 0.12f}, {"star", s.star, 0.2f, 1.5f},
        {"coin", s.coin, 0.1f, 0.8f},                  {"purchase", s.purchase, 0.2f, 1.5f},
        {"level complete", s.levelComplete, 0.5f, 3.0f}, {"hand clap", s.handClap, 0.05f, 0.6f},
        {"error", s.error, 0.1f, 1.0f},                {"music", s.music, 4.0f, 30.0f},
    };
    for (const auto& c : clips) {
        ASSERT_NE(c.clip, nullptr) << c.name;
        const AudioClip& clip = *c.clip;
        EXPECT_EQ(clip.sampleRate, 44100) << c.name;
        EXPECT_GE(clip.length(), c.minSeconds) << c.name;
        EXPECT_LE(clip.length(), c.maxSeconds) << c.name;
        float peak = 0.0f;
        bool finite = true;
        for (float v : clip.samples) {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite) << c.name;
        EXPECT_GT(peak, 0.3f) << c.name << " is too quiet";
        EXPECT_LE(peak, 0.8f) << c.name << " leaves no headroom for overlaps";
        // No click where the sound stops: the last millisecond is near silence.
        float tail = 0.0f;
        for (std::size_t i = clip.samples.size() - 44; i < clip.samples.size(); ++i)
            tail = std::max(tail, std::abs(clip.samples[i]));
        if (&c.clip != &s.music) {
            EXPECT_LT(tail, 0.02f) << c.name;
        }
    }
}

TEST(GameSounds, MusicJoinsItsEndToItsStart) {
    const std::vector<float>& m = GameSounds::All().music->samples;
    // Across the seam the wave moves no more than it does between any two neighbours inside.
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < m.size(); ++i) largestStep = std::max(largestStep, std::abs(m[i] - m[i - 1]));
    EXPECT_LE(std::abs(m.front() - m.back()), largestStep);
    EXPECT_GT(largestStep, 0.0f);
}

class FillClipsTest : public EngineTest {
protected:
    void SetUp() override { KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override {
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
    EXPECT_EQ(audio.buttonClip, s.buttonClick);
    EXPECT_EQ(audio.starClip, s.star);
    EXPECT_EQ(audio.coinClip, s.coin);
    EXPECT_EQ(audio.purchaseClip, s.purchase);
    EXPECT_EQ(audio.levelComplete, s.levelComplete);
    EXPECT_EQ(audio.handClap, s.handClap);
    EXPECT_EQ(audio.errorClip, s.error);
    EXPECT_EQ(audio.musicSource->clip, s.music);
    EXPECT_TRUE(audio.musicSource->loop);
    EXPECT_EQ(&GameSounds::All(), &s) << "made once per run";

    // Without a music source only the effects are set.
    AudioManager& bare = SceneObject::Create("Bare").AddComponent<AudioManager>();
    GameSounds::FillClips(bare);
    EXPECT_EQ(bare.coinClip, s.coin);
}

}  // namespace
