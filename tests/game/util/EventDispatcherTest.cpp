/*
 * Tests a component that passes its object's taps and collisions on to subscribers, together with
 * the object itself. The first group calls the dispatcher's methods by hand and compares a shared
 * list of strings, which records who was called, with what and in which order. The second group
 * pushes pointer presses through the engine's input, so that a tap must first get past the UI and
 * then find the nearest collider along the camera's line of sight. A subscription is identified by
 * its owner's address, with the method where one was given, and is removed by the same identity.
 */
#include "game/util/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

class EventDispatcherTest : public EngineTest {
protected:
    EventDispatcher& Make(const char* name) { return SceneObject::Create(name).AddComponent<EventDispatcher>(); }

    // A handler with an identity of its own, as a subscriber component would have.
    struct Listener {
        // Points at the fixture's list, so several listeners write into one log and their relative
        // order can be checked.
        std::vector<std::string>* calls;
        const char* tag;
        void OnTap(SceneObject& o) { calls->push_back(std::string(tag) + ":" + o.name()); }
        void OnHit(SceneObject& o, const Collision& c) {
            // Writes tag, dispatcher's object and the other object, as in "enter:Pad:Rider"; a
            // collision without an object gives "?" in the last place.
            calls->push_back(std::string(tag) + ":" + o.name() + ":" + (c.sceneObject ? c.sceneObject->name() : "?"));
        }
    };

    std::vector<std::string> calls;
};

// The number in each entry shows that handlers run in the order they subscribed, and the letter
// shows that each dispatcher passes its own object even to a handler it shares with another.
TEST_F(EventDispatcherTest, ATapReachesEveryHandlerInOrderWithTheDispatchersObject) {
    EventDispatcher& a = Make("A");
    EventDispatcher& b = Make("B");
    Listener first{&calls, "1"};
    Listener second{&calls, "2"};
    a.onMouseDown.Subscribe(&first, &Listener::OnTap);
    a.onMouseDown.Subscribe(&second, &Listener::OnTap);
    b.onMouseDown.Subscribe(&first, &Listener::OnTap);  // one handler serving two dispatchers
    a.OnMouseDown();
    b.OnMouseDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"1:A", "2:A", "1:B"}));
}

TEST_F(EventDispatcherTest, CollisionsBeginningAndLastingAreRelayedWithTheCollision) {
    EventDispatcher& d = Make("Pad");
    SceneObject& other = SceneObject::Create("Rider");
    Collision collision;
    collision.sceneObject = &other;
    Listener enter{&calls, "enter"};
    Listener stay{&calls, "stay"};
    d.onCollisionEnter.Subscribe(&enter, &Listener::OnHit);
    d.onCollisionStay.Subscribe(&stay, &Listener::OnHit);
    d.OnCollisionEnter(collision);
    d.OnCollisionStay(collision);
    d.OnCollisionStay(collision);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter:Pad:Rider", "stay:Pad:Rider", "stay:Pad:Rider"}));
}

// The counts are running totals. The first tap adds 2 calls, the second adds 1 because one of the
// two subscriptions is gone, and the third adds none.
TEST_F(EventDispatcherTest, SubscribingTwiceCallsTwiceAndEachUnsubscribeRemovesOne) {
    EventDispatcher& d = Make("A");
    Listener l{&calls, "l"};
    Listener never{&calls, "never"};
    d.onMouseDown.Unsubscribe(&never, &Listener::OnTap);  // not subscribed: no effect
    d.onMouseDown.Subscribe(&l, &Listener::OnTap);
    d.onMouseDown.Subscribe(&l, &Listener::OnTap);
    d.OnMouseDown();
    EXPECT_EQ(calls.size(), 2u);
    d.onMouseDown.Unsubscribe(&l, &Listener::OnTap);
    d.OnMouseDown();
    EXPECT_EQ(calls.size(), 3u);
    d.onMouseDown.Unsubscribe(&l, &Listener::OnTap);
    d.OnMouseDown();
    EXPECT_EQ(calls.size(), 3u) << "no subscriber: nothing is called";
}

// A delivery works from the handlers subscribed when it began. So "leaver" is still called
// although it was removed just before its turn, and "late" has to wait for the next tap.
TEST_F(EventDispatcherTest, ChangesMadeDuringADeliveryTakeEffectFromTheNextOne) {
    EventDispatcher& d = Make("A");
    Listener late{&calls, "late"};
    Listener leaver{&calls, "leaver"};
    // Only its address is used: it gives the lambda an owner, by which the lambda can unsubscribe
    // itself while it is running.
    int token = 0;
    // The first handler drops the one after it and adds a new one while the tap is delivered.
    d.onMouseDown.Subscribe(&token, [&](SceneObject&) {
        calls.push_back("editor");
        d.onMouseDown.Unsubscribe(&leaver, &Listener::OnTap);
        d.onMouseDown.Subscribe(&late, &Listener::OnTap);
        d.onMouseDown.Unsubscribe(&token);
    });
    d.onMouseDown.Subscribe(&leaver, &Listener::OnTap);
    d.OnMouseDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"editor", "leaver:A"}));
    calls.clear();
    d.OnMouseDown();
    // The first handler and "leaver" are both gone by now, which leaves only the one added during
    // the first tap.
    EXPECT_EQ(calls, (std::vector<std::string>{"late:A"}));
}

// Presses through the engine, as a player's finger makes them: a camera at the origin looks along
// +z at whatever the case puts there, and the press lands in the middle of the screen.
class TapThroughTheEngineTest : public EventDispatcherTest {
public:
    void SetUp() override {
        engine.input().SetScreenSize(Vec2(540, 960));
        SceneObject::Create("Camera").AddComponent<Camera>();
    }
    // A 2 × 2 × 2 box whose dispatcher writes its name down when tapped.
    EventDispatcher& Box(const char* name, float z, float x = 0.0f) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(Vec3(x, 0.0f, z));
        o.AddComponent<BoxCollider>().SetSize(Vec3(2.0f));
        EventDispatcher& d = o.AddComponent<EventDispatcher>();
        // The address of the list serves as the subscription's owner; the same list receives the
        // name.
        d.onMouseDown.Subscribe(&calls, [this](SceneObject& tapped) { calls.push_back(tapped.name()); });
        return d;
    }
    // Takes a fraction of the screen, so {0.5, 0.5} on 540 × 960 is the point (270, 480). Press
    // and release go in separate frames, so the engine sees each one on its own.
    void TapAt(Vec2 fraction) {
        Frames(1);  // the colliders take their places in the world
        const Vec2 at = fraction * engine.input().ScreenSize();
        engine.input().PushPointerDown(at);
        Frames(1);
        engine.input().PushPointerUp(at);
        Frames(1);
    }
};

TEST_F(TapThroughTheEngineTest, TheNearestColliderUnderThePointerGetsTheTap) {
    const struct {
        const char* what;
        // Plain function pointers cannot capture, so each lambda receives the fixture as an
        // argument. That is why the fixture's members are public: a test body could not reach
        // protected ones through this reference.
        void (*build)(TapThroughTheEngineTest&);
        Vec2 at;
        std::vector<std::string> tapped;
    } cases[] = {
        {"a box ahead", [](TapThroughTheEngineTest& t) { t.Box("Crate", 10.0f); }, {0.5f, 0.5f}, {"Crate"}},
        {"the nearer of two", [](TapThroughTheEngineTest& t) { t.Box("Far", 20.0f); t.Box("Near", 10.0f); }, {0.5f, 0.5f}, {"Near"}},
        {"beside every box", [](TapThroughTheEngineTest& t) { t.Box("Crate", 10.0f); }, {0.9f, 0.9f}, {}},
        {"a box off to the right, tapped where it is",
         [](TapThroughTheEngineTest& t) { t.Box("Left", 10.0f, -3.0f); t.Box("Right", 10.0f, 3.0f); }, {0.8f, 0.5f}, {"Right"}},
        {"a trigger volume", [](TapThroughTheEngineTest& t) { t.Box("Zone", 10.0f).GetComponent<BoxCollider>()->SetIsTrigger(true); },
         {0.5f, 0.5f}, {"Zone"}},
        {"past a box on the Ignore Raycast layer",
         [](TapThroughTheEngineTest& t) {
             // The nearer box is the one on the ignored layer, so without the layer check "Glass"
             // would take the tap instead of "Crate".
             t.Box("Glass", 5.0f).sceneObject().SetLayer(PhysicsWorld::IgnoreRaycastLayer);
             t.Box("Crate", 10.0f);
         },
         {0.5f, 0.5f}, {"Crate"}},
        {"a disabled dispatcher", [](TapThroughTheEngineTest& t) { t.Box("Crate", 10.0f).SetEnabled(false); }, {0.5f, 0.5f}, {}},
        {"behind the camera", [](TapThroughTheEngineTest& t) { t.Box("Behind", -10.0f); }, {0.5f, 0.5f}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        c.build(*this);
        TapAt(c.at);
        EXPECT_EQ(calls, c.tapped);
        // Clears away the boxes of this case so that they cannot catch the next one's tap. The
        // camera has no dispatcher and stays; the list may hold null slots, hence the check.
        for (SceneObject* o : engine.objects())
            if (o != nullptr && o->GetComponent<EventDispatcher>()) Destroy(*o);
        Frames(1);
    }
}

// The same box stays behind each kind of UI. An element that takes the press keeps it from the
// box, unless it is marked as sharing presses with the scene.
TEST_F(TapThroughTheEngineTest, UiThatTakesThePressKeepsItAndAnInputSurfaceSharesIt) {
    enum class Over { Nothing, Button, Panel, InputSurface };
    const struct {
        const char* what;
        Over over;
        bool boxTapped;
    } cases[] = {
        {"no UI there", Over::Nothing, true},
        {"a button there", Over::Button, false},
        {"a panel that takes presses", Over::Panel, false},
        {"the input surface over the screen", Over::InputSurface, true},
    };
    Box("Crate", 10.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        Canvas* canvas = nullptr;
        // Stays null for the panel, which is an Image with no press target of its own and still
        // has to block the box.
        PointerTarget* target = nullptr;
        int uiPresses = 0;
        if (c.over != Over::Nothing) {
            canvas = &Canvas::Create("Canvas");
            RectTransform& rect = RectTransform::Create("Element", &canvas->transform());
            // Covers the whole canvas, so the tap in the middle of the screen is sure to land on
            // the element.
            rect.StretchToParent();
            rect.sceneObject().AddComponent<Image>();
            if (c.over == Over::Button) target = &rect.sceneObject().AddComponent<Button>();
            if (c.over == Over::InputSurface) {
                target = &rect.sceneObject().AddComponent<PointerTarget>();
                // This flag is what lets the box be tapped as well; the button, which leaves it
                // alone, keeps its press.
                target->sharesPressWithScene = true;
            }
            if (target) target->onPointerDown.Subscribe(&uiPresses, [&uiPresses] { ++uiPresses; });
        }
        TapAt({0.5f, 0.5f});
        EXPECT_EQ(calls, c.boxTapped ? std::vector<std::string>{"Crate"} : std::vector<std::string>{});
        if (target) {
            EXPECT_EQ(uiPresses, 1) << "the UI has its press either way";
        }
        // Destroys the canvas with its element before the next case, so that the UI of one case
        // does not cover the next.
        if (canvas) Destroy(canvas->sceneObject());
        Frames(1);
    }
}

}  // namespace
