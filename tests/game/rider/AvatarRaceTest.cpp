/*
 * Checks what a rider shows and reports during a race: its place label, its finish time and event,
 * and the colour shared by its parts. Riders hang in empty space, since none of this needs a
 * floor. Crossing the finish freezes the place, while the time and the event follow each crossing
 * anew.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/rider/Board.h"
#include "game/rider/RiderTestSupport.h"
#include "game/rider/Umbrella.h"

namespace {

using AvatarRaceTest = RiderTest;

// 11 is in the table because it takes "th" although it ends in 1. After the finish a new place
// changes neither the number nor the label, so both keep the 2 set just before.
TEST_F(AvatarRaceTest, ThePositionLabelReadsTheOrdinalAndFreezesAtTheFinish) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Frames(1);
    const struct {
        int position;
        const char* text;
    } cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {20, "20th"}};
    for (const auto& c : cases) {
        a.SetRacePosition(c.position);
        EXPECT_EQ(a.RacePosition(), c.position);
        EXPECT_EQ(a.positionText->text(), c.text);
    }
    a.SetRacePosition(2);
    a.OnFinishLineCrossed();
    a.SetRacePosition(4);
    EXPECT_EQ(a.RacePosition(), 2);
    EXPECT_EQ(a.positionText->text(), "2nd");
}

TEST_F(AvatarRaceTest, CrossingTheFinishStampsHidesAndRaisesEveryTime) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Frames(1);
    int raised = 0;
    // The finished flag has to be set before the event is raised, since subscribers may read it
    // from the rider.
    a.OnCrossedFinishLine.Subscribe(&raised, [&raised, &a](Avatar* who) {
        EXPECT_EQ(who, &a);
        EXPECT_TRUE(a.FinishedRace()) << "already finished when the race director hears of it";
        ++raised;
    });
    a.OnRaceStarted();
    Seconds(2.0f);
    a.OnFinishLineCrossed();
    EXPECT_EQ(raised, 1);
    EXPECT_NEAR(a.GetTotalRaceDuration(), 2.0, 0.05);
    const PhysicsMaterial& m = a.physicsTransform->sceneObject().GetComponent<SphereCollider>()->material();
    // With Maximum, a contact uses the larger of the two surfaces' values, so the floor's material
    // can raise the rider's bounce or friction but not lower it.
    EXPECT_EQ(m.bounceCombine, PhysicsCombine::Maximum);
    EXPECT_EQ(m.frictionCombine, PhysicsCombine::Maximum);
    EXPECT_FALSE(a.board->sceneObject().activeSelf());
    EXPECT_FALSE(a.umbrella->sceneObject().activeSelf());

    Seconds(1.0f);
    // The second time is still measured from the race start, 2 s + 1 s = 3 s, and not from the
    // first crossing.
    a.OnFinishLineCrossed();
    EXPECT_EQ(raised, 2) << "no guard against a second crossing";
    EXPECT_NEAR(a.GetTotalRaceDuration(), 3.0, 0.05) << "stamped again";
}

TEST_F(AvatarRaceTest, ARiderThatNeverStartedMeasuresFromTheEarliestDate) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Frames(1);
    a.OnFinishLineCrossed();
    // 1e9 seconds is about 32 years, far beyond what stepping frames could add up to.
    EXPECT_GT(a.GetTotalRaceDuration(), 1e9) << "from year 1";
}

TEST_F(AvatarRaceTest, SetColorTintsOneSharedSkinMaterial) {
    for (const bool umbrellaTakesIt : {true, false}) {
        Avatar& a = Rider(Vec3(umbrellaTakesIt ? 0.0f : 50.0f, 50, 0));
        a.umbrella->canOverrideMeshMaterial = umbrellaTakesIt;
        // Taken before SetColor, so that the umbrella which refuses the skin can be shown to keep
        // its own material.
        const std::shared_ptr<Material> ownUmbrella = a.umbrella->rend->sharedMaterial();
        const Color red(1, 0, 0, 1);
        a.SetColor(red);

        // The checks below compare pointers: the parts hold this one material and not equal copies
        // of it.
        const std::shared_ptr<Material> skin = a.SkinMaterial();
        EXPECT_EQ(skin->color, red);
        EXPECT_EQ(a.PaintColor(), red);
        EXPECT_EQ(a.skinRenderer->sharedMaterial(), skin);
        EXPECT_EQ(a.board->rend->sharedMaterial(), skin);
        EXPECT_EQ(a.board->grindParticle->material, skin);
        EXPECT_EQ(a.umbrella->rend->sharedMaterial(), umbrellaTakesIt ? skin : ownUmbrella);
        EXPECT_EQ(a.youText->color, red);
        for (ParticleSystem* p : a.bleedParticle->sceneObject().GetComponentsInChildren<ParticleSystem>(true))
            EXPECT_EQ(p->material, skin) << p->sceneObject().name();

        // Recolouring changes the existing instance, so parts that already hold it follow without
        // being assigned again.
        a.SetColor(Color(0, 0, 1, 1));
        EXPECT_EQ(a.SkinMaterial(), skin) << "the same instance, recoloured";
        EXPECT_EQ(skin->color, Color(0, 0, 1, 1));
    }
}

TEST_F(AvatarRaceTest, ABotHasNoYouLabel) {
    Avatar& bot = Rider(Vec3(0, 50, 0), false);
    EXPECT_FALSE(bot.youText);
    // youText is null for a bot, so SetColor has to work without the label.
    bot.SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(bot.PaintColor(), Color(0, 1, 0, 1));
}

}  // namespace
