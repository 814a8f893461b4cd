/*
 * Pins down the delivery rules of Event: order, duplicates, and changes made while a delivery is
 * running. Listeners append their name and the value to one shared log, so a single comparison
 * shows who was called and in which order. The last test covers a subscriber that is destroyed
 * without unsubscribing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "support/EngineFixture.h"

namespace {

// Shared by all listeners and global, so the fixture empties it before each test.
std::vector<std::string> calls;

struct Listener {
    std::string name;
    Event<int>* event = nullptr;
    Listener* late = nullptr;

    void OnValue(int v) { calls.push_back(name + std::to_string(v)); }
    void AddLateDuringDelivery(int v) {
        calls.push_back(name + std::to_string(v));
        // With late null the handler only records, which lets a test raise the event again without
        // adding another subscription.
        if (late) event->Subscribe(late, &Listener::OnValue);
    }
    void RemoveLate(int v) {
        calls.push_back(name + std::to_string(v));
        event->Unsubscribe(late, &Listener::OnValue);
    }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Event<int> event;
    Listener a{"a"}, b{"b"}, c{"c"};
};

TEST_F(EventTest, HandlersRunInSubscriptionOrder) {
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a1"}));
}

TEST_F(EventTest, RaisingWithNoSubscriberCallsNothing) {
    event.Invoke(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(EventTest, UnsubscribeRemovesTheLastEqualOccurrence) {
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Invoke(2);
    // Removing the first "a" instead would leave b before a and give "b2", "a2".
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

TEST_F(EventTest, RemovingAnAbsentHandlerDoesNothing) {
    event.Subscribe(&a, &Listener::OnValue);
    event.Unsubscribe(&b, &Listener::OnValue);
    event.Unsubscribe(&a, &Listener::AddLateDuringDelivery);  // same owner, other method
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3"}));
}

TEST_F(EventTest, AHandlerAddedDuringDeliveryWaitsForTheNextOne) {
    a.event = &event;
    a.late = &c;
    event.Subscribe(&a, &Listener::AddLateDuringDelivery);
    event.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a4"}));
    calls.clear();
    // Otherwise the second delivery would subscribe c once more.
    a.late = nullptr;
    event.Invoke(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a5", "c5"}));
}

TEST_F(EventTest, AHandlerRemovedDuringDeliveryStillGetsThatDelivery) {
    a.event = &event;
    a.late = &b;
    event.Subscribe(&a, &Listener::RemoveLate);
    event.Subscribe(&b, &Listener::OnValue);
    event.Invoke(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"a6", "b6"}));
    calls.clear();
    // a tries to remove b again here, which is harmless because b is already gone.
    event.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7"}));
}

class Handler : public Component {
public:
    int got = 0;
    void OnPing() { ++got; }
};

TEST(EventOwners, AHandlerOfADestroyedComponentIsSkipped) {
    Engine engine;
    Event<> ping;
    auto& h = SceneObject::Create("h").AddComponent<Handler>();
    ping.Subscribe(&h, &Handler::OnPing);
    ping.Invoke();
    EXPECT_EQ(h.got, 1);
    Destroy(h.sceneObject());
    // Completes the destruction, so h dangles from here on and must not be read again.
    engine.StepFrame(0.02f);
    ping.Invoke();  // would touch freed memory if it were called
    // The dead entry is passed over but stays in the list, so the count does not drop.
    EXPECT_EQ(ping.Count(), 1);
}

}  // namespace
