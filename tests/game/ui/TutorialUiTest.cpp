/*
 * Exercises the tutorial message panel, the trigger volumes that open it and the looping tutorial
 * hand. In the panel cases a rider's collider enters a trigger, which reaches the rider through
 * its AvatarCollider, puts the trigger's text on the panel, shows it and holds the global time
 * scale at 0 until OK is pressed. The hand cases build a hand under a parent object and step
 * frames to follow its cycle of fading in, travelling, fading out and starting again. Both groups
 * depend on Time::timeScale, because fades and movement run on scaled game time.
 */
#include "game/ui/TutorialUi.h"

#include <gtest/gtest.h>

#include "content/scenes/TutorialScreen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/TutorialTrigger.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

namespace {

class TutorialUiTest : public UiTest {
protected:
    // Order matters: BuildUi has to run before gameUi is given to the manager and before the
    // tutorial panel is fetched from it. The text label is added by hand because most cases run
    // without the screen that BuildTutorialScreen lays out.
    void SetUp() override {
        UiTest::SetUp();
        PhysicsWorld::For(engine);
        BuildUi();
        engine.BeginConstruction();
        manager = &SceneObject::Create("GameManager").AddComponent<GameManager>();
        manager->gameUi = gameUi;
        engine.EndConstruction();
        tutorial = gameUi->tutorialUi.Get();
        tutorial->tutorialText = &AddLabel("TutorialText", tutorial->transform());
    }
    void TearDown() override {
        // Instance is static and outlives the fixture, so it is cleared to leave no pointer to
        // this test's manager behind.
        GameManager::Instance = nullptr;
        UiTest::TearDown();
    }

    // A rider's physics object: a collider with the relay, its rider on a separate object. The
    // rider component is disabled, so only what the trigger does happens.
    // Placed far from the triggers unless told, so only a direct call reaches them.
    Collider& RiderCollider(bool isPlayer, Vec3 position = Vec3(50.0f, 0.0f, 0.0f), Vec3 velocity = Vec3(0.0f)) {
        engine.BeginConstruction();
        SceneObject& visual = SceneObject::Create("Rider");
        Avatar& avatar = visual.AddComponent<Avatar>();
        avatar.SetEnabled(false);
        avatar.isPlayer = isPlayer;
        SceneObject& physics = SceneObject::Create("RiderPhysics");
        physics.transform().SetPosition(position);
        SphereCollider& sphere = physics.AddComponent<SphereCollider>();
        sphere.SetRadius(0.5f);
        RigidBody& body = physics.AddComponent<RigidBody>();
        // With gravity off the body stays at y = 0, so the given velocity alone decides when it
        // meets a trigger.
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        // This pointer is the trigger's way from the collider it is handed to the rider's isPlayer
        // flag.
        physics.AddComponent<AvatarCollider>().avatar = &avatar;
        engine.EndConstruction();
        return sphere;
    }

    // Makes a trigger box centred on the position, 1 unit thick along x, 4 high and 8 deep. At the
    // default origin it is 50 units from a default rider, so the physics step adds no entry to the
    // ones a case makes itself.
    TutorialTrigger& Trigger(const std::string& text, Vec3 position = Vec3(0.0f)) {
        SceneObject& o = SceneObject::Create("TutorialTrigger");
        o.transform().SetPosition(position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetSize(Vec3(1.0f, 4.0f, 8.0f));
        box.SetIsTrigger(true);
        TutorialTrigger& trigger = o.AddComponent<TutorialTrigger>();
        trigger.tutorialText = text;
        return trigger;
    }

    bool TutorialActive() const { return tutorial->sceneObject().activeSelf(); }
    float TutorialAlpha() const { return tutorial->canvasGroup->alpha(); }

    GameManager* manager = nullptr;
    TutorialUi* tutorial = nullptr;
};

// This message is shown without touching the time scale. The checks at 0.1 s and 0.25 s after OK
// bracket the fade-out: it lasts longer than the first and is over by the second.
TEST_F(TutorialUiTest, OkOnTheSetUpMessageFadesOutAndLeavesTheTimeScale) {
    tutorial->Init("How to play:\n<align=left>\n1 - Hold the screen to go fast.");
    EXPECT_EQ(tutorial->tutorialText->text(), "How to play:\n<align=left>\n1 - Hold the screen to go fast.");
    tutorial->Show(true, true);
    Seconds(0.3f);
    ASSERT_TRUE(TutorialActive());
    tutorial->OnOkButtonClicked();
    // IsShowing turns false at the press, while the object stays active until the fade has ended.
    // The two are separate states and may disagree for a few frames.
    EXPECT_FALSE(tutorial->IsShowing());
    Seconds(0.1f);
    EXPECT_TRUE(TutorialActive()) << "still fading";
    EXPECT_LT(TutorialAlpha(), 1.0f);
    Seconds(0.15f);
    EXPECT_FALSE(TutorialActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialUiTest, ThePlayerEnteringATriggerFreezesTheGameUntilOk) {
    TutorialTrigger& trigger = Trigger("Release to jump!");
    // The handler is called directly and no frame runs before the checks, so the freeze, the full
    // alpha and the text must all be in place when it returns.
    trigger.OnTriggerEnter(RiderCollider(true));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(TutorialActive()) << "at once: a fade could not run while frozen";
    EXPECT_EQ(TutorialAlpha(), 1.0f);
    EXPECT_EQ(tutorial->tutorialText->text(), "Release to jump!");

    Seconds(1.0f);
    EXPECT_TRUE(TutorialActive()) << "nothing moves while frozen";
    tutorial->OnOkButtonClicked();
    // The scale must be restored by the press itself, not at the end of the fade: the fade runs on
    // game time and would never finish at scale 0.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Seconds(0.1f);
    EXPECT_TRUE(TutorialActive()) << "the fade runs on restored game time";
    EXPECT_GT(TutorialAlpha(), 0.0f);
    Seconds(0.15f);
    EXPECT_FALSE(TutorialActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialUiTest, OnlyThePlayersRiderSetsATriggerOff) {
    // No frame runs in this case, so this call has to deactivate the panel at once. The check at
    // the end then fails only if one of the three entries opened it again.
    tutorial->Show(false);
    TutorialTrigger& trigger = Trigger("Hold!");
    // The three entries fail at different steps: a rider that is not the player, a collider with
    // no AvatarCollider, and an AvatarCollider whose avatar was not set.
    trigger.OnTriggerEnter(RiderCollider(false));
    engine.BeginConstruction();
    SceneObject& box = SceneObject::Create("Box");
    box.transform().SetPosition(Vec3(-50.0f, 0.0f, 0.0f));
    SphereCollider& stranger = box.AddComponent<SphereCollider>();
    SceneObject& relayOnly = SceneObject::Create("NoRider");
    relayOnly.transform().SetPosition(Vec3(-80.0f, 0.0f, 0.0f));
    SphereCollider& riderless = relayOnly.AddComponent<SphereCollider>();
    relayOnly.AddComponent<AvatarCollider>();
    engine.EndConstruction();
    trigger.OnTriggerEnter(stranger);
    trigger.OnTriggerEnter(riderless);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(TutorialActive());
}

// A trigger keeps no record of having fired, so the same collider entering again shows the message
// and freezes the game once more.
TEST_F(TutorialUiTest, EveryEntryOfThePlayerShowsTheMessageAgain) {
    TutorialTrigger& trigger = Trigger("Hold!");
    Collider& player = RiderCollider(true);
    trigger.OnTriggerEnter(player);
    tutorial->OnOkButtonClicked();
    // Longer than the fade-out, and it can elapse because OK has already put the time scale back
    // to 1.
    Seconds(0.3f);
    ASSERT_FALSE(TutorialActive());
    trigger.OnTriggerEnter(player);
    EXPECT_TRUE(TutorialActive());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TutorialUiTest, ThePhysicsStepDeliversThePlayersEntry) {
    // The box's near face is at x = 1.5 and the rider's sphere starts with its front at x = -1.5.
    // The gap of 3 units at 5 units per second takes about 0.6 s, or 30 frames of 0.02 s.
    Trigger("Hold the screen!", Vec3(2.0f, 0.0f, 0.0f));
    RiderCollider(true, Vec3(-2.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f));
    tutorial->Show(false);
    // Ends on the first frozen frame; the cap of 60 frames, twice the expected time, keeps a
    // missed entry from looping forever.
    for (int i = 0; i < 60 && Time::timeScale() > 0.0f; ++i) Frames(1, 0.02f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(TutorialActive());
    EXPECT_EQ(tutorial->tutorialText->text(), "Hold the screen!");
}

// A freeze with no panel would leave the player no OK button to end it, so the trigger logs one
// error and leaves the time scale at 1.
TEST_F(TutorialUiTest, WithoutATutorialScreenTheTriggerSaysSoAndDoesNotFreeze) {
    gameUi->tutorialUi = nullptr;
    LogCapture log;
    Trigger("Hold!").OnTriggerEnter(RiderCollider(true));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(TutorialUiTest, TheLaidOutOkButtonClosesTheMessage) {
    BuildTutorialScreen(*tutorial, *gameUi);
    int presses = 0;
    // Counts the presses that get past the panel to the game's own input; both the card and OK
    // must keep theirs.
    gameUi->OnInputDown.Subscribe(this, [&presses] { ++presses; });
    tutorial->Init("Have fun!");
    tutorial->Show(true);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialText->text(), "Have fun!");

    const Rect card = tutorial->transform().Find("Card")->sceneObject().GetComponent<RectTransform>()->WorldRect();
    // 20 units in from a corner of the card, so on the card but off the OK button.
    Tap(Vec2(card.x + 20.0f, card.y + card.height - 20.0f));
    EXPECT_EQ(presses, 0) << "the card takes a near miss of OK";
    Tap(Vec2(540.0f, 100.0f));
    EXPECT_EQ(presses, 1) << "the rest of the screen lets presses through";

    const Rect ok =
        tutorial->transform().Find("Card")->Find("OkButton")->sceneObject().GetComponent<RectTransform>()->WorldRect();
    Tap(Vec2(ok.x + ok.width * 0.5f, ok.y + ok.height * 0.5f));
    EXPECT_FALSE(tutorial->IsShowing());
    Seconds(0.3f);
    EXPECT_FALSE(TutorialActive());
    // Still 1 from the tap beside the card: the press on OK did not reach the game as well.
    EXPECT_EQ(presses, 1);
}

class TutorialHandTest : public EngineTest {
protected:
    // Builds a hand under a parent so that its local and world positions can differ. The position
    // is local; with the default parent at the origin it is the world position too.
    TutorialHand& Hand(Vec3 position, bool local, Vec3 parentPosition = Vec3(0.0f)) {
        engine.BeginConstruction();
        SceneObject& parent = SceneObject::Create("Board");
        parent.transform().SetPosition(parentPosition);
        SceneObject& o = SceneObject::Create("Hand", &parent.transform());
        o.transform().SetLocalPosition(position);
        TutorialHand& hand = o.AddComponent<TutorialHand>();
        hand.localPosition = local;
        hand.sr = &o.AddComponent<MeshRenderer>();
        engine.EndConstruction();
        Frames(1);  // Start
        return hand;
    }
    static float Alpha(const TutorialHand& hand) { return hand.sr->material().color.a; }
};

// The hand starts at x = 1 and has 1 unit to go at 0.5 units per second, so it arrives after 2 s:
// x is about 1.5 after 1 s, it still moves just before 2 s and has stopped just after. The path
// points are therefore offsets from startingPos, not world positions.
TEST_F(TutorialHandTest, ItIsInvisibleUntilGoThenTravelsThePathAndFadesOut) {
    TutorialHand& hand = Hand(Vec3(1, 2, 0), false);
    hand.to = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)};
    EXPECT_EQ(Alpha(hand), 0.0f);
    EXPECT_EQ(hand.startingPos, Vec3(1, 2, 0));
    hand.Go();
    Frames(1);
    EXPECT_TRUE(hand.canMove);
    Seconds(0.25f);
    EXPECT_EQ(Alpha(hand), 1.0f) << "faded in while travelling";
    Seconds(0.75f);
    EXPECT_NEAR(hand.transform().position().x, 1.5f, 0.02f) << "0.5 units per second";
    EXPECT_EQ(hand.goingIndex, 1);
    Seconds(0.95f);
    EXPECT_TRUE(hand.canMove);
    Seconds(0.1f);
    EXPECT_FALSE(hand.canMove) << "at the last point";
    EXPECT_NEAR(hand.transform().position().x, 2.0f, 1e-5f);
    EXPECT_LT(Alpha(hand), 1.0f);
    Seconds(0.25f);
    EXPECT_TRUE(hand.canMove) << "and again from the start";
    EXPECT_NEAR(hand.transform().position().x, 1.0f, 0.05f);
}

TEST_F(TutorialHandTest, AHandWithItsConstructionPathLoopsWithoutTravelling) {
    TutorialHand& hand = Hand(Vec3(3, 0, 0), false);
    hand.Go();
    Frames(1);
    ASSERT_TRUE(hand.canMove);
    Frames(2);
    EXPECT_FALSE(hand.canMove) << "both points reached within two frames";
    EXPECT_EQ(hand.transform().position(), Vec3(3, 0, 0));
    int restarts = 0;
    bool wasMoving = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Counts the changes from still to moving. Four or more within 120 frames means a whole
        // cycle averages no more than about 30 frames.
        if (hand.canMove && !wasMoving) ++restarts;
        wasMoving = hand.canMove;
    }
    EXPECT_GE(restarts, 4) << "fade out, reappear, again and again";
}

// The parent moves from x = 10 to x = -5 during the first loop. A start remembered in world space
// would bring the hand back to x = 11; the local start (1, 0, 0) gives -5 + 1 = -4.
TEST_F(TutorialHandTest, ALocalHandStartsEveryLoopAtItsLocalStart) {
    TutorialHand& hand = Hand(Vec3(1, 0, 0), true, Vec3(10, 0, 0));
    hand.to = {Vec3(0.0f), Vec3(0.0f, 0.2f, 0.0f)};
    hand.Go();
    Seconds(0.1f);
    hand.transform().parent()->SetPosition(Vec3(-5, 0, 0));  // the board moves on
    // Waits for the end of the current travel, then for the next start. The caps stop the loops if
    // the hand gets stuck.
    for (int i = 0; i < 120 && hand.canMove; ++i) Frames(1);
    for (int i = 0; i < 120 && !hand.canMove; ++i) Frames(1);
    ASSERT_TRUE(hand.canMove);
    EXPECT_EQ(hand.transform().localPosition(), Vec3(1, 0, 0)) << "back at its local start";
    EXPECT_NEAR(hand.transform().position().x, -4.0f, 1e-4f);
}

TEST_F(TutorialHandTest, RestartFadesOutAndBeginsAgain) {
    TutorialHand& hand = Hand(Vec3(0.0f), false);
    // 5 units at 0.5 units per second take 10 s, so the stop after 1 s can only come from Restart
    // and not from arriving.
    hand.to = {Vec3(0.0f), Vec3(5.0f, 0.0f, 0.0f)};
    hand.Go();
    Seconds(1.0f);
    hand.Restart();
    EXPECT_FALSE(hand.canMove);
    const float stoppedAt = hand.transform().position().x;
    Seconds(0.1f);
    EXPECT_EQ(hand.transform().position().x, stoppedAt);
    Seconds(0.2f);
    EXPECT_TRUE(hand.canMove);
    // The hand had travelled about 0.5 before Restart, so an x below 0.1 shows that it went back
    // to its start instead of carrying on.
    EXPECT_LT(hand.transform().position().x, 0.1f);
}

TEST_F(TutorialHandTest, TheHandFreezesWithTheGame) {
    TutorialHand& hand = Hand(Vec3(0.0f), false);
    hand.to = {Vec3(0.0f), Vec3(5.0f, 0.0f, 0.0f)};
    hand.Go();
    Seconds(0.5f);
    Time::SetTimeScale(0.0f);
    const float x = hand.transform().position().x;
    Seconds(0.5f);
    EXPECT_EQ(hand.transform().position().x, x);
    Time::SetTimeScale(1.0f);
}

TEST_F(TutorialHandTest, AnEmptyPathIsReported) {
    TutorialHand& hand = Hand(Vec3(0.0f), false);
    hand.to.clear();
    LogCapture log;
    hand.Go();
    Frames(3);
    EXPECT_FALSE(hand.canMove);
    // One error although three frames ran: the empty path is reported once, not on every frame.
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
