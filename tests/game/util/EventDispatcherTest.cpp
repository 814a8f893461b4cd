#include "game/util/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class EventDispatcherTest : public EngineTest {
protected:
    EventDispatcher& Make(const char* name) { return SceneObject::Create(name).AddComponent<EventDispatcher>(); }

    // A handler with an identity of its own, as a subscriber component would have.
    struct Listener {
        std::vector<std::string>* calls;
        const char* tag;
        void OnTap(SceneObject& o) { calls->push_back(std::string(tag) + ":" + o.name()); }
        void OnHit(SceneObject& o, const Collision& c) {
            calls->push_back(std::string(tag) + ":" + o.name() + ":" + (c.sceneObject ? c.sceneObject->name() : "?"));
        }
    };

    std::vector<std::string> calls;
};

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

TEST_F(EventDispatcherTest, ChangesMadeDuringADeliveryTakeEffectFromTheNextOne) {
    EventDispatcher& d = Make("A");
    Listener late{&calls, "late"};
    Listener leaver{&calls, "leaver"};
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
    EXPECT_EQ(calls, (std::vector<std::string>{"late:A"}));
}

}  // namespace
