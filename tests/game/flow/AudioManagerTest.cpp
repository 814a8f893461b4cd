/*
 * Checks which source the audio manager plays a sound on, at what volume and pitch, by reading the
 * state of the sources instead of rendering sound. A basic fixture builds a manager with three
 * sources and one clip over a store held in memory. A second fixture derives from it, adds the
 * slide source and the named music and moment clips, and records what OnSound announces. The tests
 * act mainly through the manager's static calls, which go to AudioManager::Instance, so a manager
 * has to be created first. Where an effect depends on time, such as ducking or smoothing, the test
 * steps the engine by frames or seconds.
 */
#include "game/flow/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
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

    // Gives the manager just a button clip; its other clips stay unset, which tests use to check
    // that a missing clip is passed over.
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
        // By the end of construction the manager has registered itself and applied the stored
        // volumes to its sources.
        engine.EndConstruction();
        return a;
    }
};

TEST_F(AudioManagerTest, AFreshInstallWritesBothVolumesBackAtCreation) {
    AudioManager& a = Create();
    EXPECT_EQ(AudioManager::Instance, &a);
    // The fallback of -1 tells a value that was really written from a key that is missing.
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("SFXVolume", -1.0f), 0.5f);
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("MusicVolume", -1.0f), 0.5f);
    EXPECT_EQ(a.sfxSource->volume(), 0.5f);
    EXPECT_EQ(a.sfxSourcePitch->volume(), 0.5f);
    EXPECT_EQ(a.musicSource->volume(), 0.5f);
}

TEST_F(AudioManagerTest, ASecondManagerNeitherReplacesTheFirstNorChangesVolumes) {
    KeyValueStore::Instance().SetFloat("SFXVolume", 0.8f);
    AudioManager& first = Create();
    // The store changes between the two managers, so a second one that read or applied it would
    // show up as 0.1.
    KeyValueStore::Instance().SetFloat("SFXVolume", 0.1f);
    AudioManager& second = Create();
    EXPECT_EQ(AudioManager::Instance, &first);
    EXPECT_EQ(first.sfxSource->volume(), 0.8f);
    EXPECT_EQ(second.sfxSource->volume(), 1.0f) << "untouched";
    // The second manager must not write a volume back to the store either.
    EXPECT_EQ(KeyValueStore::Instance().GetFloat("SFXVolume"), 0.1f);
}

TEST_F(AudioManagerTest, AButtonClickPlaysOnceAndAsksForAPulse) {
    AudioManager& a = Create();
    AudioManager::PlayButtonClick();
    EXPECT_EQ(a.sfxSource->oneShotCount(), 1);
    // Reset in SetUp leaves haptics switched on, as this first pulse shows.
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
    // With both ends equal the result is known whatever the random draw, so it can be compared
    // exactly; the second call can only be held to its range.
    a._PlayOneShotRandomPitch(a.buttonClip, 1.25f, 1.25f);
    EXPECT_EQ(a.sfxSourcePitch->pitch(), 1.25f);
    EXPECT_EQ(a.sfxSourcePitch->oneShotCount(), 1);
    a._PlayOneShotRandomPitch(a.buttonClip, 0.9f, 1.1f);
    EXPECT_GE(a.sfxSourcePitch->pitch(), 0.9f);
    EXPECT_LE(a.sfxSourcePitch->pitch(), 1.1f);
}

// The static calls must tolerate an Instance that is null, since a scene may ask for a sound
// before it has a manager.
TEST_F(AudioManagerTest, PlayingBeforeAnyManagerExistsDoesNothing) {
    AudioManager::PlayButtonClick();
    AudioManager::PlayError();
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

}  // namespace

namespace {

// The name is what lets a test tell which clip a source holds; the samples are just a short
// constant level.
std::shared_ptr<const AudioClip> Named(const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(100, 0.1f);
    return clip;
}

class AudioMomentsTest : public AudioManagerTest {
protected:
    AudioManager& CreateFull() {
        AudioManager& a = Create();
        // Everything from here on is set after the manager was created, so it must look these up
        // when a sound is played and not at creation.
        a.slideSource = &SceneObject::Create("Slide", &a.transform()).AddComponent<AudioSource>();
        a.slideSource->clip = Named("slide");
        a.knockOutClip = Named("knock_out");
        a.overtakeClip = Named("overtake");
        a.raceMusic = Named("race");
        a.menuMusic = Named("menu");
        a.resultsMusic = Named("results");
        a.finishStinger = Named("stinger");
        // The handler captures this fixture and is registered under its address, so TearDown has
        // to unsubscribe before the fixture is gone.
        AudioManager::OnSound.Subscribe(this, [this](const char* s) { sounds.push_back(s); });
        return a;
    }
    void TearDown() override {
        AudioManager::OnSound.Unsubscribe(this);
        AudioManagerTest::TearDown();
    }
    std::vector<std::string> sounds;
};

TEST_F(AudioMomentsTest, TheSlideFollowsTheEffectsVolumeAndTheRidersSpeed) {
    AudioManager& a = CreateFull();
    a.slideSmoothSeconds = 0.0f;  // each level at once, to read the mapping
    AudioSource& slide = *a.slideSource;
    EXPECT_FALSE(slide.isPlaying()) << "silent until the rider moves";
    // Volume is the effects volume 0.5 times the level times slideVolume. Pitch is 0.8 plus 0.35
    // times the level, plus 0.25 when powered: level 0.5 gives 0.975, or 1.225 with the power-up.
    // The row at 0.505 would work out to a pitch of about 1.2268, but so small a step is held back
    // and the earlier values stay.
    const struct {
        float level;
        bool powered;
        float volume, pitch;
    } steps[] = {
        {0.0f, false, 0.0f, 0.8f},  // standing: nothing to hear, and nothing started
        {1.0f, false, 0.5f * a.slideVolume, 1.15f},
        {0.5f, false, 0.25f * a.slideVolume, 0.975f},
        {0.5f, true, 0.25f * a.slideVolume, 1.225f},  // the power-up lifts the hiss
        {0.505f, true, 0.25f * a.slideVolume, 1.225f},  // too small a change to pass on
        {0.0f, false, 0.0f, 0.8f},  // in the air
    };
    for (const auto& s : steps) {
        AudioManager::SetSlide(s.level, s.powered);
        EXPECT_NEAR(slide.volume(), s.volume, 1e-5f) << s.level;
        EXPECT_NEAR(slide.pitch(), s.pitch, 1e-5f) << s.level;
    }
    // The last row brought the volume to zero without stopping the source; stopping it takes
    // StopSlide.
    EXPECT_TRUE(slide.isPlaying());
    AudioManager::StopSlide();
    EXPECT_FALSE(slide.isPlaying());

    // At full effects volume and full level slideVolume alone remains.
    AudioManager::SetSFXVolume(1.0f);
    AudioManager::SetSlide(1.0f, false);
    EXPECT_NEAR(slide.volume(), a.slideVolume, 1e-5f);

    // Smoothed, a frame in the air only dips the hiss; a second in the air silences it.
    a.slideSmoothSeconds = 0.08f;
    // A frame must pass first, because the smoothing depends on the time that has gone by. With 60
    // frames to the second, one frame is about a fifth of the 0.08 seconds, so most of the volume
    // is still there.
    Frames(1);
    AudioManager::SetSlide(0.0f, false);
    EXPECT_GT(slide.volume(), 0.6f * a.slideVolume);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        AudioManager::SetSlide(0.0f, false);
    }
    // The comparison is exact: the smoothing has to arrive at zero, not just come close to it.
    EXPECT_EQ(slide.volume(), 0.0f);
}

TEST_F(AudioMomentsTest, MusicDipsUnderAKnockOutAndComesBack) {
    AudioManager& a = CreateFull();
    AudioManager::PlayKnockOut();
    EXPECT_EQ(sounds, std::vector<std::string>{"knock_out"});
    // The dip multiplies the stored music volume of 0.5 by duckLevel, so it scales with the
    // player's setting.
    EXPECT_NEAR(a.musicSource->volume(), 0.5f * a.duckLevel, 1e-5f);
    Seconds(a.duckSeconds * 0.9f);
    EXPECT_NEAR(a.musicSource->volume(), 0.5f * a.duckLevel, 1e-5f) << "held down";
    // The first part uses up the rest of the hold and the second goes halfway into the recovery,
    // so the volume must lie strictly between the two levels.
    Seconds(a.duckSeconds * 0.1f + a.duckRecoverSeconds * 0.5f);
    EXPECT_GT(a.musicSource->volume(), 0.5f * a.duckLevel);
    EXPECT_LT(a.musicSource->volume(), 0.5f);
    // Another whole recovery time runs past the end and must stop at the stored volume, not
    // overshoot it.
    Seconds(a.duckRecoverSeconds);
    EXPECT_NEAR(a.musicSource->volume(), 0.5f, 1e-5f);
}

TEST_F(AudioMomentsTest, EachPartOfTheGameHasItsPieceAndTheFinishStopsTheRace) {
    AudioManager& a = CreateFull();
    const struct {
        MusicPiece piece;
        const char* clip;
    } steps[] = {{MusicPiece::Menu, "menu"}, {MusicPiece::Race, "race"}, {MusicPiece::Results, "results"}};
    for (const auto& s : steps) {
        AudioManager::PlayMusic(s.piece);
        EXPECT_EQ(AudioManager::CurrentMusic(), s.piece);
        ASSERT_NE(a.musicSource->clip, nullptr);
        EXPECT_EQ(a.musicSource->clip->name, s.clip);
        EXPECT_TRUE(a.musicSource->isPlaying());
        EXPECT_TRUE(a.musicSource->loop);
    }
    AudioManager::PlayMusic(MusicPiece::Race);
    // Counted from here, so the check does not rest on what the pieces above did to the source.
    const int stingers = a.musicSource->oneShotCount();
    AudioManager::PlayFinishLine();
    EXPECT_FALSE(a.musicSource->isPlaying()) << "the race's piece gives way";
    // The stinger is a one-shot on the music source, which can sound although the source's own
    // clip has been stopped.
    EXPECT_EQ(a.musicSource->oneShotCount(), stingers + 1) << "to the stinger, at the music's volume";
    EXPECT_EQ(AudioManager::CurrentMusic(), MusicPiece::None);
}

// In units of the interval the calls come at 0, 0, 0.5 and 1.1, and the first and last are heard.
// A dropped call must not restart the wait: counted from 0.5, the last would be just 0.6 later and
// would be dropped too.
TEST_F(AudioMomentsTest, PlacesSwappingBackAndForthSoundOncePerInterval) {
    AudioManager& a = CreateFull();
    AudioManager::PlayOvertake();
    AudioManager::PlayOvertake();
    Seconds(a.overtakeInterval * 0.5f);
    AudioManager::PlayOvertake();
    EXPECT_EQ(sounds.size(), 1u);
    Seconds(a.overtakeInterval * 0.6f);
    AudioManager::PlayOvertake();
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(a.sfxSource->oneShotCount(), 2);
}

// Jumps, landings, coils and ticks vary in pitch without drawing from the game's generator, so
// a race runs the same course whatever it sounds like.
TEST_F(AudioMomentsTest, VariedPitchesLeaveTheGamesRandomDrawsAlone) {
    AudioManager& a = CreateFull();
    a.jumpClip = Named("jump");
    a.landClip = Named("land");
    a.coilClip = Named("coil");
    a.pointsTickClip = Named("tick");
    // The generator is seeded twice alike. The first draw is remembered, and after all the sounds
    // below the next draw must still be that same one.
    Random::InitState(5);
    const std::uint32_t untouched = Random::Next();
    Random::InitState(5);
    std::vector<float> jumps;
    for (int i = 0; i < 6; ++i) {
        AudioManager::PlayJump();
        // Read at once, because the landing that follows plays on the same source and overwrites
        // the pitch.
        jumps.push_back(a.sfxSourcePitch->pitch());
        AudioManager::PlayLanding();
        AudioManager::PlayCoil();
        // The progress runs from 0 to 1 in steps of 0.2, so the last tick is at exactly 1.
        AudioManager::PlayPointsTick(i / 5.0f);
    }
    EXPECT_EQ(Random::Next(), untouched);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        EXPECT_GE(jumps[i], 0.88f);
        EXPECT_LE(jumps[i], 1.15f);
        if (i > 0) {
            EXPECT_GT(std::abs(jumps[i] - jumps[i - 1]), 0.02f) << "the same jump twice running";
        }
    }
    EXPECT_NEAR(a.sfxSourcePitch->pitch(), 1.4f, 1e-5f) << "the count's last tick is its highest";
    // Six rounds of four sounds: none was dropped for following too closely.
    EXPECT_EQ(a.sfxSourcePitch->oneShotCount(), 24);
}

}  // namespace
