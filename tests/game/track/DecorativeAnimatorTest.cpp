/*
 * Checks the small components that animate or tidy up scenery: rotators, texture and gradient
 * scrollers, a follower that keeps its distance, and objects that remove themselves. Each test
 * builds bare scene objects, sets the component's public fields, steps whole frames and compares
 * the result with a value worked out from the rate or from game time. The scrollers are also
 * checked for leaving a shared material untouched, and two of them for standing still while the
 * time scale is 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RawImage.h"
#include "game/track/DebugObject.h"
#include "game/track/Destroyer.h"
#include "game/track/Rotator.h"
#include "game/track/SolidGradientShaderOffsetter.h"
#include "game/track/TextureOffsetter.h"
#include "game/track/TextureRawImageOffsetter.h"
#include "game/track/Wind.h"
#include "support/EngineFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A quaternion and its negative are the same rotation, hence the absolute value. A dot product of
// 0.9999 allows a difference of about 1.6 degrees.
void ExpectSameRotation(Quat actual, Quat expected, const char* what) {
    EXPECT_GT(std::abs(glm::dot(actual, expected)), 0.9999f) << what;
}

class DecorativeAnimatorTest : public EngineTest {
protected:
    MeshRenderer& Renderer(const std::shared_ptr<Material>& shared) {
        MeshRenderer& r = SceneObject::Create("Decoration").AddComponent<MeshRenderer>();
        r.SetSharedMaterial(shared);
        return r;
    }
    TextureOffsetter& Scroller(const std::shared_ptr<Material>& shared, Vec2 direction) {
        TextureOffsetter& t = Renderer(shared).sceneObject().AddComponent<TextureOffsetter>();
        t.direction = direction;
        return t;
    }
};

TEST_F(DecorativeAnimatorTest, RotatorTurnsAboutItsOwnAxesAtItsRate) {
    // The turn is rate times time: 300 degrees per second gives 360 in 1.2 s, which is the same as
    // no turn, and 90 in 0.3 s.
    const struct {
        Vec3 rotation;
        Quat tilt;  // the object's rotation before it starts
        float seconds;
        Vec3 expectedTurn;  // local Euler angles added in that time
    } cases[] = {
        {Vec3(0, 300, 0), Quat(1, 0, 0, 0), 1.2f, Vec3(0, 0, 0)},            // a full turn
        {Vec3(0, 300, 0), Quat(1, 0, 0, 0), 0.3f, Vec3(0, 90, 0)},
        {Vec3(0, 300, 0), Math::EulerToQuat(Vec3(0, 0, 90)), 0.3f, Vec3(0, 90, 0)},  // its own y, not the world's
        {Vec3(0, 0, 0), Math::EulerToQuat(Vec3(10, 20, 30)), 1.0f, Vec3(0, 0, 0)},   // stands still
    };
    for (const auto& c : cases) {
        SceneObject& o = SceneObject::Create("Spinner");
        o.transform().SetRotation(c.tilt);
        o.AddComponent<Rotator>().rotation = c.rotation;
        // Rounded, not truncated: 0.3 s must be 18 frames of 5 degrees, and a quotient just under
        // 18 would otherwise lose a frame.
        Frames(static_cast<int>(std::lround(c.seconds / kFrame)));
        // Multiplying the turn on the right applies it about the object's own axes; on the left it
        // would be about the world's, and the tilted third row would differ.
        ExpectSameRotation(o.transform().rotation(), c.tilt * Math::EulerToQuat(c.expectedTurn), "after the time");
        engine.DestroyNow(o);
    }
}

TEST_F(DecorativeAnimatorTest, RotatorFollowsARateChangedWhileItSpins) {
    // As the umbrella does while its rider holds and lets go.
    SceneObject& o = SceneObject::Create("Spinner");
    Rotator& spinner = o.AddComponent<Rotator>();
    // The yaw carries over from row to row: 90, then unchanged, then 45 back to 45, then 45
    // forward to 90. A rotator that read its rate only once at the start would fail from the
    // second row.
    const struct {
        Vec3 rotation;
        float seconds;
        float expectedY;  // local yaw after that stretch
    } stretches[] = {
        {Vec3(0, 300, 0), 0.3f, 90.0f},
        {Vec3(0, 0, 0), 0.3f, 90.0f},
        {Vec3(0, -300, 0), 0.15f, 45.0f},
        {Vec3(0, 150, 0), 0.3f, 90.0f},
    };
    for (const auto& s : stretches) {
        spinner.rotation = s.rotation;
        Frames(static_cast<int>(std::lround(s.seconds / kFrame)));
        ExpectSameRotation(o.transform().localRotation(), Math::EulerToQuat(Vec3(0, s.expectedY, 0)), "after a stretch");
    }
}

TEST_F(DecorativeAnimatorTest, TextureScrollersFollowGameTimeOnTheirOwnMaterial) {
    auto shared = std::make_shared<Material>();
    const Vec2 direction(0.5f, -0.25f);
    TextureOffsetter& early = Scroller(shared, direction);
    MeshRenderer& bystander = Renderer(shared);
    Frames(30);
    // Had the offset been summed up since creation, this scroller would lag the first by 30
    // frames.
    TextureOffsetter& late = Scroller(shared, direction);
    Frames(15);

    const Vec2 expected = Time::time() * direction;
    EXPECT_NEAR(early.rend->material().mainTextureOffset.x, expected.x, 1e-5f);
    EXPECT_NEAR(early.rend->material().mainTextureOffset.y, expected.y, 1e-5f);
    // Created half a second later, yet in step: the offset depends on the time alone.
    EXPECT_EQ(late.rend->material().mainTextureOffset, early.rend->material().mainTextureOffset);
    // Each scroller moves its own copy of the material, never the one others share.
    EXPECT_EQ(shared->mainTextureOffset, Vec2(0.0f));
    EXPECT_EQ(bystander.sharedMaterial()->mainTextureOffset, Vec2(0.0f));

    // Paused (tutorial hints): frozen.
    const Vec2 paused = early.rend->material().mainTextureOffset;
    // Frames still run at time scale 0, but game time stands still, and so must anything computed
    // from it.
    Time::SetTimeScale(0.0f);
    Frames(20);
    EXPECT_EQ(early.rend->material().mainTextureOffset, paused);
    // With time running again, one frame must be enough to move the offset.
    Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_NE(early.rend->material().mainTextureOffset, paused);
}

TEST_F(DecorativeAnimatorTest, RawImageScrollerMovesOnlyTheUvCorner) {
    SceneObject& o = SceneObject::Create("Background");
    RawImage& image = o.AddComponent<RawImage>();
    // The corner starts away from zero to show that it is overwritten, not added to: after half a
    // second x is 0.05, not 0.35. The size must survive.
    image.uvRect = Rect(0.3f, 0.4f, 2.0f, 3.0f);
    o.AddComponent<TextureRawImageOffsetter>().direction = Vec2(0.1f, 0.2f);
    Frames(30);
    const float t = Time::time();
    EXPECT_NEAR(image.uvRect.x, 0.1f * t, 1e-6f);
    EXPECT_NEAR(image.uvRect.y, 0.2f * t, 1e-6f);
    EXPECT_EQ(image.uvRect.width, 2.0f);
    EXPECT_EQ(image.uvRect.height, 3.0f);

    const Rect paused = image.uvRect;
    Time::SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(image.uvRect, paused);
}

TEST_F(DecorativeAnimatorTest, GradientSwaysAroundItsStartingPosition) {
    // The offset is the amplitude of a sine around the starting value. In the first row it is 0
    // and in the last the sine's argument stays 0, so both rest at 0.7; only the middle row sways,
    // between 0.2 and 1.2.
    const struct {
        float offset, timeMultiplier;
    } cases[] = {{0.0f, 3.0f}, {0.5f, 2.0f}, {0.25f, 0.0f}};
    for (const auto& c : cases) {
        auto shared = std::make_shared<Material>();
        // Set before the first frame, in which the component takes this value as its centre.
        shared->SetFloat("_Position", 0.7f);
        MeshRenderer& r = Renderer(shared);
        SceneObject& holder = SceneObject::Create("Sway");
        auto& sway = holder.AddComponent<SolidGradientShaderOffsetter>();
        sway.r = &r;
        sway.offset = c.offset;
        sway.timeMultiplier = c.timeMultiplier;
        Frames(25);
        EXPECT_FLOAT_EQ(sway.startingOffset, 0.7f);
        // Time runs on from one row to the next, so the expected value is computed from the
        // current time and not from the 25 frames.
        EXPECT_NEAR(r.material().GetFloat("_Position"), std::sin(Time::time() * c.timeMultiplier) * c.offset + 0.7f, 1e-5f)
            << "offset " << c.offset;
        EXPECT_FLOAT_EQ(shared->GetFloat("_Position"), 0.7f);
    }
}

TEST_F(DecorativeAnimatorTest, WindKeepsItsWorldOffsetWhateverItsTargetDoes) {
    SceneObject& rider = SceneObject::Create("Rider");
    rider.transform().SetPosition(Vec3(1, 2, 3));
    SceneObject& wind = SceneObject::Create("Wind");
    wind.transform().SetPosition(Vec3(-1, 2.5f, 3));
    const Quat windTurn = Math::EulerToQuat(Vec3(0, 45, 0));
    wind.transform().SetRotation(windTurn);
    wind.AddComponent<Wind>().follow = rider;
    // This frame lets the wind note its offset from the target, (-2, 0.5, 0), before the target
    // moves.
    Frames(1);

    rider.transform().SetPosition(Vec3(20, -5, 4));
    // The offset must not turn with the target: (20, -5, 4) plus (-2, 0.5, 0) is (18, -4.5, 4),
    // while an offset turned along by 90 degrees would give (19.5, -7, 4).
    rider.transform().SetRotation(Math::EulerToQuat(Vec3(0, 0, 90)));
    Frames(1);
    const Vec3 p = wind.transform().position();
    EXPECT_NEAR(p.x, 18.0f, 1e-5f);
    EXPECT_NEAR(p.y, -4.5f, 1e-5f);
    EXPECT_NEAR(p.z, 4.0f, 1e-5f);
    ExpectSameRotation(wind.transform().rotation(), windTurn, "the wind's own rotation is left alone");
}

TEST_F(DecorativeAnimatorTest, DebugObjectExistsOnlyInDevelopmentBuilds) {
    SceneObject& debug = SceneObject::Create("DebugOverlay");
    debug.AddComponent<DebugObject>();
    // The reference turns false once the object is destroyed, so it can be tested where the plain
    // reference could no longer be used.
    const Ref<SceneObject> ref = debug;
    Frames(1);
    // Comparing with the build kind lets the same test hold in both: the object stays in a
    // development build and is gone after one frame in others.
    EXPECT_EQ(static_cast<bool>(ref), Log::IsDevelopmentBuild());
}

TEST_F(DecorativeAnimatorTest, DestroyerRemovesItsObjectAfterItsTime) {
    // Half a second is 30 frames, so the object must still be there after 29. The three further
    // frames below leave room for rounding in the summed time.
    const struct {
        float time;
        int framesAlive;  // frames after which it is still there (0: gone after the first)
    } cases[] = {{0.0f, 0}, {0.5f, 29}};
    for (const auto& c : cases) {
        SceneObject& o = SceneObject::Create("Effect");
        o.AddComponent<Destroyer>().time = c.time;
        const Ref<SceneObject> ref = o;
        if (c.framesAlive > 0) {
            Frames(c.framesAlive);
            EXPECT_TRUE(ref) << "time " << c.time;
            Frames(3);
        } else {
            Frames(1);
        }
        EXPECT_FALSE(ref) << "time " << c.time;
    }
}

}  // namespace
