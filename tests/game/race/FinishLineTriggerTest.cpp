/*
 * Checks how a finish line lays out its multiplier segments and labels, how a segment glows, how
 * spectators get their looks, and how riders crossing the line are given pillows. The first
 * fixture builds a line by hand and calls the layout directly. The second adds a trigger box and a
 * player pillow on a flat floor, so a crossing comes either from physics or from a direct call to
 * OnTriggerEnter. Pillows, colours and fades take effect as frames pass, so frames have to run
 * between a change and its check.
 */
#include "game/race/FinishLineTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/JumpingPeople.h"
#include "game/race/Pillow.h"
#include "game/race/RaceTestSupport.h"
#include "game/rider/RiderTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class FinishLineTriggerTest : public EngineTest {
protected:
    // Segments and labels are appended in step, so index i pairs a label with the segment at that
    // index. They hang under the same area, which lets a test compare their local positions
    // directly. An empty list gives a trigger with two empty lists.
    FinishLineTrigger& Build(std::initializer_list<std::pair<float, float>> scaleAndMultiplier) {
        SceneObject& area = SceneObject::Create("FinishLine");
        FinishLineTrigger& f = area.AddComponent<FinishLineTrigger>();
        for (const auto& [scale, multiplier] : scaleAndMultiplier) {
            SceneObject& s = SceneObject::Create("Segment", &area.transform());
            // No expected layout has a segment at x 50, so an x that is never written shows up.
            // The y and z are values the layout has to leave alone.
            s.transform().SetLocalPosition(Vec3(50.0f, -1.0f, 3.0f));
            s.transform().SetLocalScale(Vec3(scale, 1.0f, 8.0f));
            FinishLineSegment& segment = s.AddComponent<FinishLineSegment>();
            segment.multiplier = multiplier;
            f.finishLineSegments.push_back(&segment);
            f.finishLineTexts.push_back(&SceneObject::Create("Label", &area.transform()).AddComponent<Text>());
        }
        return f;
    }
};

TEST_F(FinishLineTriggerTest, SegmentsLieEndToEndInAShuffledOrderWithLabelsOverThem) {
    bool sawAnotherOrder = false;
    // A shuffle may put the same segment first again, so one seed proves nothing about order; the
    // flag gathers the result over twenty seeds and is checked once at the end.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        FinishLineTrigger& f = Build({{2.0f, 1.0f}, {3.0f, 1.5f}, {1.0f, 2.0f}});
        const FinishLineSegment* firstBefore = f.finishLineSegments[0].Get();
        f.DistributeFinishLineSegments();
        float s = 0.0f;
        // s is the sum of the widths already passed, which is where the next segment must start.
        // For the order 2, 3, 1 the starts are 0, 2 and 5 and the label centres 1, 3.5 and 5.5.
        for (std::size_t i = 0; i < 3; ++i) {
            const Transform& t = f.finishLineSegments[i]->transform();
            EXPECT_FLOAT_EQ(t.localPosition().x, s) << "seed " << seed;
            EXPECT_FLOAT_EQ(t.localPosition().y, -1.0f);
            const float w = t.localScale().x;
            const Text& label = *f.finishLineTexts[i];
            EXPECT_EQ(label.transform().localPosition(), Vec3(s + w * 0.5f, -0.49f, 3.0f));
            // Each multiplier belongs to one segment, so the text shows that label i was written
            // for the segment now at index i, after the shuffle.
            EXPECT_EQ(label.text(), f.finishLineSegments[i]->multiplier == 1.5f ? "x1.5"
                                    : f.finishLineSegments[i]->multiplier == 2.0f ? "x2" : "x1");
            s += w;
        }
        EXPECT_FLOAT_EQ(s, 6.0f);
        if (f.finishLineSegments[0].Get() != firstBefore) sawAnotherOrder = true;
        engine.DestroyNow(f.sceneObject());
    }
    EXPECT_TRUE(sawAnotherOrder) << "the order changes between levels";
}

TEST_F(FinishLineTriggerTest, LabelsReadTheMultiplierInGeneralForm) {
    // The table covers dropped trailing zeros, rounding to seven significant digits (1.2345678
    // becomes 1.234568) and a seven-digit whole number that must not turn into exponent form.
    const struct {
        float multiplier;
        const char* label;
    } cases[] = {{1.0f, "x1"}, {1.5f, "x1.5"}, {2.0f, "x2"}, {0.25f, "x0.25"}, {10.0f, "x10"},
                 {1.2345678f, "x1.234568"}, {1234567.0f, "x1234567"}};
    for (const auto& c : cases) {
        FinishLineTrigger& f = Build({{1.0f, c.multiplier}});
        f.DistributeFinishLineSegments();
        EXPECT_EQ(f.finishLineTexts[0]->text(), c.label);
    }
}

TEST_F(FinishLineTriggerTest, OneSegmentStaysAtTheStartAndNoneDoesNothing) {
    FinishLineTrigger& one = Build({{4.0f, 5.0f}});
    one.DistributeFinishLineSegments();
    EXPECT_EQ(one.finishLineSegments[0]->transform().localPosition().x, 0.0f);
    EXPECT_EQ(one.finishLineTexts[0]->text(), "x5");
    FinishLineTrigger& none = Build({});
    none.DistributeFinishLineSegments();
    EXPECT_TRUE(none.finishLineSegments.empty());
}

TEST_F(FinishLineTriggerTest, ScalesTwoThreeAndOneShuffledToThreeOneTwoLieAtZeroThreeAndFour) {
    Random::InitState(5);  // swaps 0-2, 1-2 and 2-1 over the whole range: scales 3, 1, 2
    FinishLineTrigger& f = Build({{2.0f, 1.0f}, {3.0f, 1.5f}, {1.0f, 2.0f}});
    f.DistributeFinishLineSegments();
    // Each start is the sum of the widths before it, 0, 3 and 3 + 1 = 4, and each label sits half
    // a width further on: 0 + 1.5, 3 + 0.5 and 4 + 1. The texts show that a multiplier travels
    // with its segment.
    const struct {
        float scale, x, labelX;
        const char* label;
    } expected[] = {{3.0f, 0.0f, 1.5f, "x1.5"}, {1.0f, 3.0f, 3.5f, "x2"}, {2.0f, 4.0f, 5.0f, "x1"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Transform& t = f.finishLineSegments[i]->transform();
        EXPECT_EQ(t.localScale().x, expected[i].scale) << i;
        EXPECT_EQ(t.localPosition(), Vec3(expected[i].x, -1.0f, 3.0f)) << i;
        EXPECT_EQ(f.finishLineTexts[i]->transform().localPosition(), Vec3(expected[i].labelX, -0.49f, 3.0f)) << i;
        EXPECT_EQ(f.finishLineTexts[i]->text(), expected[i].label) << i;
    }
}

TEST_F(FinishLineTriggerTest, TheGlowFadesTheSegmentsOwnMaterialFromGreyToBlackInHalfASecond) {
    FinishLineTrigger& f = Build({{2.0f, 1.0f}});
    MeshRenderer& r = f.finishLineSegments[0]->sceneObject().AddComponent<MeshRenderer>();
    const auto shared = std::make_shared<Material>();
    r.SetSharedMaterial(shared);
    f.finishLineSegments[0]->DoGlowEffect();
    Frames(1);
    // One frame of 1/60 s is 1/30 of the half second, so t is 1 - (29/30)^2, about 0.0656, and
    // grey 0.5 has faded to about 0.467.
    const float t = 1.0f - (1.0f - 1.0f / 30.0f) * (1.0f - 1.0f / 30.0f);  // out-quad, 1/60 s of 0.5 s
    EXPECT_NEAR(r.material().color.r, 0.5f * (1.0f - t), 1e-4f);
    EXPECT_EQ(r.material().color.r, r.material().color.b);
    EXPECT_EQ(r.material().color.a, 1.0f);
    Seconds(0.5f);
    EXPECT_EQ(r.material().color, Color(0, 0, 0, 1));
    EXPECT_EQ(shared->color, Color::White()) << "only this segment glows";
}

TEST_F(FinishLineTriggerTest, SpectatorsTakeTheirOwnRandomColourAndPhase) {
    const auto shared = std::make_shared<Material>();
    MeshRenderer* people[2];
    for (MeshRenderer*& r : people) {
        SceneObject& person = SceneObject::Create("Spectator");
        r = &person.AddComponent<MeshRenderer>();
        // Both figures begin with one shared material; writing to that instead of to a copy per
        // renderer would give them the same colour and phase.
        r->SetSharedMaterial(shared);
        person.AddComponent<JumpingPeople>();
    }
    Frames(1);
    for (MeshRenderer* r : people) {
        const Color c = r->material().color;
        // Brightness is the largest channel and saturation is the spread divided by it: for (0.9,
        // 0.18, 0.5) v is 0.9 and s is 0.72 / 0.9 = 0.8.
        const float v = std::max({c.r, c.g, c.b});
        const float s = (v - std::min({c.r, c.g, c.b})) / v;
        EXPECT_GE(v, 0.5f - 1e-5f);
        EXPECT_LE(v, 0.95f + 1e-5f);
        EXPECT_GE(s, 0.8f - 1e-4f);
        EXPECT_LE(s, 0.95f + 1e-4f);
        EXPECT_EQ(c.a, 1.0f);
        const float phase = r->material().GetFloat("_StartingTime");
        EXPECT_GE(phase, 0.0f);
        EXPECT_LE(phase, 1.0f);
    }
    EXPECT_NE(people[0]->material().color, people[1]->material().color);
    EXPECT_NE(people[0]->material().GetFloat("_StartingTime"), people[1]->material().GetFloat("_StartingTime"));
    EXPECT_EQ(shared->color, Color::White()) << "each figure has its own material";
}

// Riders sliding through the finish line on a flat floor.
class FinishLineCrossingTest : public RiderTest {
protected:
    static constexpr float kLineX = 5.0f;

    void SetUp() override {
        RiderTest::SetUp();
        FlatFloor();
        SceneObject& area = SceneObject::Create("FinishLine");
        area.transform().SetPosition(Vec3(kLineX, 0.0f, 0.0f));
        BoxCollider& line = area.AddComponent<BoxCollider>();
        line.SetIsTrigger(true);
        // In world space the box spans x 5 to 6, y -0.5 to 3.5 and z -3 to 9, so it takes in lanes
        // 1 to 3 at z 2, 4 and 6.
        line.SetCenter(Vec3(0.5f, 1.5f, 3.0f));
        line.SetSize(Vec3(1.0f, 4.0f, 12.0f));
        finish = &area.AddComponent<FinishLineTrigger>();
        SceneObject& playerPillow = SceneObject::Create("PlayerPillow", &area.transform());
        // As a child of the area this pillow stands at world (5, -0.5, 3), the template's position
        // too, but its local x counts from the line.
        playerPillow.transform().SetLocalPosition(Vec3(0.0f, -0.5f, 3.0f));
        finish->playerPillow = &RaceTest::BuildPillow(playerPillow);
        finish->clonePillow = RaceTest::PillowTemplate(Vec3(kLineX, -0.5f, 3.0f));
    }

    // A rider in lane `lane` pushed along +x at `speed` every frame.
    Avatar& Slider(bool isPlayer, int lane, float x, float speed) {
        VelocitySetter& setter = SceneObject::Create("Speed").AddComponent<VelocitySetter>();
        Avatar& a = Rider(Vec3(x, 0.3f, 2.0f * static_cast<float>(lane)), isPlayer);
        setter.body = &BodyOf(a);
        setter.velocity = Vec3(speed, 0.0f, 0.0f);
        // Rewriting the velocity each frame keeps friction from slowing the rider. The setter is
        // stored so that a test can stop the rider later.
        setter.everyFrame = true;
        setters.push_back(&setter);
        return a;
    }
    static Collider& ColliderOf(Avatar& a) { return *PhysicsObject(a).GetComponent<SphereCollider>(); }

    FinishLineTrigger* finish = nullptr;
    std::vector<VelocitySetter*> setters;
};

TEST_F(FinishLineCrossingTest, EachRiderCrossingGetsAPillowThatFollowsItAndOnlyOthersAreIgnored) {
    // Both move at 5 units a second and the player starts half a unit ahead: its centre reaches x
    // 5 after 0.9 s and the bot's after 1 s. The player's pillow is therefore first in the list.
    Avatar& player = Slider(true, 1, 0.5f, 5.0f);
    Avatar& bot = Slider(false, 2, 0.0f, 5.0f);
    // A loose ball dropping through the line is not a rider.
    SceneObject& ball = SceneObject::Create("Ball");
    // Starts above the box top at 3.5 and falls through its middle at x 5.5, so the trigger meets
    // a collider with no rider behind it.
    ball.transform().SetPosition(Vec3(kLineX + 0.5f, 4.0f, 6.0f));
    ball.AddComponent<RigidBody>();
    ball.AddComponent<SphereCollider>().SetRadius(0.2f);
    int crossings = 0;
    for (Avatar* a : {&player, &bot}) {
        a->OnCrossedFinishLine.Subscribe(&crossings, [&crossings](Avatar*) { ++crossings; });
        a->SetRacePosition(3);  // no celebration hop at rest
    }

    Seconds(1.5f);
    EXPECT_LT(ball.transform().position().y, 0.5f) << "the ball went through the line";
    ASSERT_EQ(crossings, 2);
    EXPECT_TRUE(player.FinishedRace());
    EXPECT_TRUE(bot.FinishedRace());
    ASSERT_EQ(finish->pillows.size(), 2u) << "one per crossing, in order";
    Pillow& mine = *finish->pillows[0];
    Pillow& copy = *finish->pillows[1];
    EXPECT_EQ(&mine, finish->playerPillow.Get());
    EXPECT_EQ(mine.avatar.Get(), &player);
    EXPECT_EQ(copy.avatar.Get(), &bot);
    EXPECT_EQ(mine.rend->sharedMaterial(), player.SkinMaterial()) << "the rider's colour";
    EXPECT_EQ(copy.rend->sharedMaterial(), bot.SkinMaterial());
    EXPECT_EQ(copy.transform().parent(), nullptr);
    const Vec3 yaw = copy.transform().eulerAngles();
    EXPECT_NEAR(yaw.x, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw.z, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw.y, std::round(yaw.y), 1e-2f) << "a whole number of degrees";

    // Brought to rest at known places: the pillows slide under them at their own height.
    for (VelocitySetter* s : setters) s->velocity = Vec3(0.0f);
    BodyOf(player).SetPosition(Vec3(kLineX + 7.25f, 0.3f, 2.0f));
    BodyOf(bot).SetPosition(Vec3(kLineX + 3.0f, 0.3f, 4.0f));
    Frames(2);
    // x and z come from the rider at 12.25 and 2, while y stays at the pillow's -0.5. The player's
    // distance is 12.25 - 5 = 7.25, but the bot, 3 past the line, reports its world x of 8.
    EXPECT_EQ(mine.transform().position(), Vec3(kLineX + 7.25f, -0.5f, 2.0f));
    EXPECT_FLOAT_EQ(player.ExtraSlideDistance(), 7.25f) << "measured from the line";
    EXPECT_EQ(mine.distanceText->text(), "7.25m");
    EXPECT_TRUE(mine.distanceText->sceneObject().activeSelf());
    EXPECT_EQ(copy.transform().position(), Vec3(kLineX + 3.0f, -0.5f, 4.0f));
    EXPECT_FLOAT_EQ(bot.ExtraSlideDistance(), kLineX + 3.0f) << "a copy has no parent: its world x";
    EXPECT_FALSE(copy.distanceText->sceneObject().activeSelf()) << "a copy hides its readout at its first frame";

    // Frozen readouts still follow; a pillow handed out later is not frozen.
    finish->StopPillowMeters();
    BodyOf(player).SetPosition(Vec3(kLineX + 9.0f, 0.3f, 2.0f));
    Frames(2);
    // Freezing stops the text alone: the rider's distance still grows from 7.25 to 9.
    EXPECT_EQ(mine.distanceText->text(), "7.25m");
    EXPECT_FLOAT_EQ(player.ExtraSlideDistance(), 9.0f);
    Avatar& late = Slider(false, 3, 20.0f, 0.0f);
    Frames(1);
    finish->OnTriggerEnter(ColliderOf(late));
    ASSERT_EQ(finish->pillows.size(), 3u);
    EXPECT_TRUE(finish->pillows[2]->allowDistanceMeasure);
    EXPECT_FALSE(mine.allowDistanceMeasure);
}

// A pillow built ahead, inactive, is handed out at the crossing as a copy would be; once none is
// left, the template builds one.
TEST_F(FinishLineCrossingTest, ASparePillowIsHandedOutLikeACopyUntilNoneIsLeft) {
    // From the area at (5, 0, 0) this offset points to (5, -0.5, 3), where the template stands.
    // The spare is built at y 0, so a later height of -0.5 shows that it was moved there.
    finish->botPillowOffset = Vec3(0.0f, -0.5f, 3.0f);
    SceneObject& built = Instantiate(finish->clonePillow);
    built.transform().SetPosition(Vec3(-30.0f, 0.0f, 0.0f));  // wherever the level was built
    built.SetActive(false);
    Pillow& spare = *built.GetComponent<Pillow>();
    finish->sparePillows.push_back(&spare);
    Avatar& first = Slider(false, 1, 0.0f, 5.0f);
    Avatar& second = Slider(false, 2, 20.0f, 0.0f);
    for (Avatar* a : {&first, &second}) a->SetRacePosition(3);  // no celebration hop at rest
    Frames(2);
    EXPECT_EQ(spare.transform().position(), Vec3(-30.0f, 0.0f, 0.0f)) << "a spare stays put until handed out";

    Seconds(1.5f);
    ASSERT_TRUE(first.FinishedRace());
    ASSERT_EQ(finish->pillows.size(), 1u);
    EXPECT_EQ(finish->pillows[0].Get(), &spare);
    EXPECT_TRUE(finish->sparePillows.empty());
    EXPECT_TRUE(built.activeSelf());
    EXPECT_EQ(spare.avatar.Get(), &first);
    EXPECT_EQ(spare.rend->sharedMaterial(), first.SkinMaterial());
    EXPECT_EQ(spare.transform().parent(), nullptr);
    const Vec3 yaw = spare.transform().eulerAngles();
    EXPECT_NEAR(yaw.x, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw.z, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw.y, std::round(yaw.y), 1e-2f) << "a whole number of degrees";
    EXPECT_FALSE(spare.distanceText->sceneObject().activeSelf()) << "hidden at its first frame, as a copy's";
    Frames(1);
    const Vec3 rider = first.transform().position();
    const Vec3 at = spare.transform().position();
    // At 5 units a second the rider covers about 0.083 in a frame, so 0.2 allows the pillow to be
    // about two frames behind.
    EXPECT_NEAR(at.x, rider.x, 0.2f) << "under its rider";
    EXPECT_NEAR(at.z, rider.z, 1e-4f);
    EXPECT_FLOAT_EQ(at.y, -0.5f) << "at the area's pillow height";
    EXPECT_FLOAT_EQ(first.ExtraSlideDistance(), at.x) << "no parent: its world x, as a copy's";

    // The spare list is empty now, so this crossing takes the other path and copies the template.
    finish->OnTriggerEnter(ColliderOf(second));
    ASSERT_EQ(finish->pillows.size(), 2u);
    Pillow& copy = *finish->pillows[1];
    EXPECT_NE(&copy, &spare) << "built by the template";
    EXPECT_EQ(copy.avatar.Get(), &second);
}

TEST_F(FinishLineCrossingTest, APillowWithoutAReadoutStillFollowsAndMeasures) {
    Avatar& player = Slider(true, 1, kLineX + 4.0f, 0.0f);
    SceneObject& bare = SceneObject::Create("BarePillow");
    bare.transform().SetPosition(Vec3(kLineX, -0.5f, 3.0f));
    // Replaces the pillow from SetUp. This one has no parent, so the distance is the world x, 5 +
    // 4 = 9, and not 4.
    finish->playerPillow = &RaceTest::BuildPillow(bare, false);
    Frames(1);
    finish->OnTriggerEnter(ColliderOf(player));
    Frames(1);
    EXPECT_FLOAT_EQ(player.ExtraSlideDistance(), kLineX + 4.0f);
    finish->StopPillowMeters();
    Frames(1);
}

}  // namespace
