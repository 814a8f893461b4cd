// What a button click sounds like: the game's own clips mixed through a loopback device, so the
// test hears what a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/audio/GameSounds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/AudioManager.h"
#include "game/flow/PersistentKeys.h"
#include "support/EngineFixture.h"

namespace {

// Samples per second of the loopback device. Heard(0.3f) therefore asks for 13230 of them.
constexpr int kRate = 44100;

// Takes magnitudes, so a negative swing counts as much as a positive one; an empty mix gives 0.
float Peak(const std::vector<float>& mix) {
    float peak = 0.0f;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    return peak;
}

// Sound comes out of the backend when Render is called, not as real time passes, so a test decides
// exactly which stretch it listens to. The store is held in memory to keep the volumes of one test
// out of the next.
class AudioManagerLoopbackTest : public EngineTest {
protected:
    void SetUp() override {
        // A skip leaves SetUp here, yet TearDown still runs, so TearDown has to cope with no
        // manager and no backend.
        if (!OpenAlBackend::LoopbackAvailable())
            GTEST_SKIP() << "ALC_SOFT_loopback is missing from this OpenAL: played sound cannot be read back here";
        backend = OpenAlBackend::OpenLoopback(kRate);
        ASSERT_NE(backend, nullptr);
        AudioBackend::SetCurrent(backend.get());
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Haptics::Instance().Reset();
    }
    void TearDown() override {
        // The order matters: the manager goes while its backend is still current, and the current
        // pointer is cleared before the backend it points to is freed.
        if (manager_) engine.DestroyNow(manager_->sceneObject());
        AudioBackend::SetCurrent(nullptr);
        backend.reset();
        KeyValueStore::SetInstance(nullptr);
    }

    // An audio manager as the Main scene makes it, with the game's clips, created with `stored`
    // as the effects volume in the store.
    AudioManager& Create(float stored) {
        // The first manager stays the one the static calls reach, so it must be gone before the
        // next is made, or a click would play at the old volume.
        if (manager_) engine.DestroyNow(manager_->sceneObject());
        // The volume is read when the manager is created, so it has to be in the store beforehand.
        PersistentKeys::SFXVolume.Write(stored);
        engine.BeginConstruction();
        SceneObject& root = SceneObject::Create("AudioManager");
        AudioManager& audio = root.AddComponent<AudioManager>();
        // Sources and clips are set before EndConstruction, so they are in place when the manager
        // applies the stored volumes to them.
        audio.musicSource = &SceneObject::Create("Music", &root.transform()).AddComponent<AudioSource>();
        audio.sfxSource = &SceneObject::Create("Effects", &root.transform()).AddComponent<AudioSource>();
        audio.sfxSourcePitch = &SceneObject::Create("EffectsPitched", &root.transform()).AddComponent<AudioSource>();
        GameSounds::FillClips(audio);
        engine.EndConstruction();
        manager_ = &audio;
        return audio;
    }

    // The loudest sample of the next `seconds` of output.
    float Heard(float seconds) { return Peak(backend->Render(static_cast<int>(seconds * kRate))); }

    std::unique_ptr<OpenAlBackend> backend;

private:
    // Not owned: the object belongs to the scene and is destroyed through the engine.
    AudioManager* manager_ = nullptr;
};

TEST_F(AudioManagerLoopbackTest, AButtonClickSoundsAtTheStoredEffectsVolume) {
    // The click at full volume on a plain source: what the volumes below scale.
    AudioSource& plain = SceneObject::Create("Plain").AddComponent<AudioSource>();
    plain.PlayOneShot(GameSounds::All().buttonClick);
    // The first 0.3 seconds must hold the whole click. The silent stretch checked next proves it,
    // and so the later windows of the same length miss nothing.
    const float full = Heard(0.3f);
    ASSERT_GT(full, 0.1f) << "the click is a sound one hears";
    ASSERT_EQ(Heard(0.1f), 0.0f) << "and it is over";

    const float volumes[] = {1.0f, 0.25f, 0.5f, 0.0f};
    for (float stored : volumes) {
        SCOPED_TRACE(stored);
        Create(stored);
        EXPECT_EQ(Heard(0.1f), 0.0f) << "nothing sounds before the click (the music waits for its scene)";
        AudioManager::PlayButtonClick();
        // The peak scales with the volume: stored 0.25 must give a quarter of the full peak,
        // within 2% of that full peak, and stored 0 must give silence.
        EXPECT_NEAR(Heard(0.3f), stored * full, 0.02f * full);
        EXPECT_EQ(Heard(0.1f), 0.0f);
    }
}

TEST_F(AudioManagerLoopbackTest, RapidClicksOverlapInsteadOfCuttingEachOtherOff) {
    Create(0.25f);
    AudioManager::PlayButtonClick();
    const float one = Heard(0.3f);
    ASSERT_GT(one, 0.0f);
    // Nothing is rendered between these two calls, so both clicks start on the same sample and
    // their peaks coincide. At volume 0.25 the sum is about half the click's full peak, which
    // leaves room for adding up without reaching the limit.
    AudioManager::PlayButtonClick();
    AudioManager::PlayButtonClick();
    EXPECT_NEAR(Heard(0.3f), 2.0f * one, 0.05f * one) << "two clicks at once add up";
}

}  // namespace
