/*
 * Checks the subscription rules of Event: who is called during a raise, and what happens when the
 * Subscription or the Event is the first to go.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

TEST(Event, HandlersRunInSubscriptionOrderOverASnapshot) {
    Event<int> ev;
    std::vector<std::string> seen;
    Subscription b;
    Subscription late;
    auto a = ev.subscribe([&](int v) {
        seen.push_back("a" + std::to_string(v));
        b.reset(); // unsubscribing a later handler during the raise: it is not called
        if (!late.active())
            late = ev.subscribe([&](int) { seen.push_back("late"); }); // joins from the next raise
    });
    b = ev.subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
    ev.raise(1);
    // The first handler ends b before its turn, and late joined after the raise began, so only a1
    // is recorded.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1"}));
    ev.raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "late"}));
}

TEST(Event, SubscriptionEndsWithItsOwner) {
    Event<> ev;
    int calls = 0;
    {
        auto s = ev.subscribe([&] { ++calls; });
        ev.raise();
    }
    ev.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.handlerCount(), 0u);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> ev;
        s = ev.subscribe([] {});
    }
    // The event is already destroyed here, so the reset must not reach back into it.
    s.reset();
    SUCCEED();
}
