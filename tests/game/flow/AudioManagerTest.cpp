#include "game/flow/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class AudioManagerTest : public EngineTest {
protected:
    void SetUp() override {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Haptics::Instance().Reset();
    }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    AudioManager& Create() {
        engine.BeginConstruction();
        SceneObject& o = SceneObject::Create("Audio");
        AudioManager& a = o.AddComponent<AudioManager>();
        a.musicSource = &SceneObject::Create("Music", &o.transform()).AddComponent<AudioSource>();
        a.sfxSource = &SceneObject::Create("Sfx", &o.transform()).AddComponent<AudioSource>();
        a.sfxSourcePitch = &SceneObject::Create("SfxPitch", &o.transform()).AddComponent<AudioSource>();
        auto click = std::make_shared<AudioClip>();
        click->name = "click";
        click->samples.assign(100, 0.1f);
        a.buttonClip = click;
        engine.EndConstruction();
        return a;
    }
};

TEST_F(AudioManagerTest, AFreshInstallWritesBothVolumesBackAtCreation) {
    AudioManager& a = Create();
    EXPECT_EQ(AudioManager::Instance, &a);
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("SFXVolume", -1.0f), 0.5f);
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("MusicVolume", -1.0f), 0.5f);
    EXPECT_EQ(a.sfxSource->volume(), 0.5f);
    EXPECT_EQ(a.sfxSourcePitch->volume(), 0.5f);
    EXPECT_EQ(a.musicSource->volume(), 0.5f);
}

TEST_F(AudioManagerTest, ASecondManagerNeitherReplacesTheFirstNorChangesVolumes) {
    KeyValueStore::Instance().SetFloat("SFXVolume", 0.8f);
    AudioManager& first = Create();
    KeyValueStore::Instance().SetFloat("SFXVolume", 0.1f);
    AudioManager& second = Create();
    EXPECT_EQ(AudioManager::Instance, &first);
    EXPECT_EQ(first.sfxSource->volume(), 0.8f);
    EXPECT_EQ(second.sfxSource->volume(), 1.0f) << "untouched";
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("SFXVolume"), 0.1f);
}

TEST_F(AudioManagerTest, AButtonClickPlaysOnceAndAsksForAPulse) {
    AudioManager& a = Create();
    AudioManager::PlayButtonClick();
    EXPECT_EQ(a.sfxSource->oneShotCount(), 1);
    EXPECT_EQ(Haptics::Instance().PulseCount(), 1);
    Haptics::Instance().SetEnabled(false);
    AudioManager::PlayButtonClick();
    EXPECT_EQ(a.sfxSource->oneShotCount(), 2);
    EXPECT_EQ(Haptics::Instance().PulseCount(), 1) << "haptics off drops the pulse";
    AudioManager::PlayCoin();  // no coin clip in this scene: nothing plays
    EXPECT_EQ(a.sfxSource->oneShotCount(), 2);
}

TEST_F(AudioManagerTest, RandomPitchWithEqualEndsIsExactlyThatPitch) {
    AudioManager& a = Create();
    a._PlayOneShotRandomPitch(a.buttonClip, 1.25f, 1.25f);
    EXPECT_EQ(a.sfxSourcePitch->pitch(), 1.25f);
    EXPECT_EQ(a.sfxSourcePitch->oneShotCount(), 1);
    a._PlayOneShotRandomPitch(a.buttonClip, 0.9f, 1.1f);
    EXPECT_GE(a.sfxSourcePitch->pitch(), 0.9f);
    EXPECT_LE(a.sfxSourcePitch->pitch(), 1.1f);
}

TEST_F(AudioManagerTest, PlayingBeforeAnyManagerExistsDoesNothing) {
    AudioManager::PlayButtonClick();
    AudioManager::PlayError();
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

}  // namespace
