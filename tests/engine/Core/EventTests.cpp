/*
 * Fixes the rules of Event for handlers that come, go or fail while it is being raised. A raise
 * works with the handlers subscribed when it began, so changes made inside it count from the next
 * raise. A throwing handler does not stop the others, but destroying the event does. Scoped
 * subscriptions have to cope with being moved and with outliving their event.
 */
#include "engine/Core/Event.h"

#include <gmock/gmock.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

TEST(EventTest, RaisesInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int v) { seen.push_back(v * 1); });
    e.Subscribe([&](int v) { seen.push_back(v * 10); });
    e.Raise(2);
    EXPECT_THAT(seen, ElementsAre(2, 20));
}

TEST(EventTest, HandlerUnsubscribingItselfDuringARaise) {
    Event<> e;
    std::vector<std::string> seen;
    // Declared ahead of the lambda, which captures it by reference: the token is known only once
    // Subscribe has returned.
    SubscriptionToken self = 0;
    self = e.Subscribe([&] {
        seen.push_back("once");
        e.Unsubscribe(self);
    });
    e.Subscribe([&] { seen.push_back("always"); });
    e.Raise();
    e.Raise();
    EXPECT_THAT(seen, ElementsAre("once", "always", "always"));
}

TEST(EventTest, ChangesDuringARaiseApplyToTheNextOne) {
    Event<> e;
    std::vector<std::string> seen;
    SubscriptionToken second = 0;
    e.Subscribe([&] {
        seen.push_back("first");
        // The exchange zeroes the token, so the second raise does not unsubscribe it again.
        if (second != 0) e.Unsubscribe(std::exchange(second, 0));  // still called in this raise
        e.Subscribe([&] { seen.push_back("added"); });             // called from the next raise
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    e.Raise();
    EXPECT_THAT(seen, ElementsAre("first", "second"));
    seen.clear();
    e.Raise();
    // The second raise adds another handler too, which again has to wait, so "added" appears once.
    EXPECT_THAT(seen, ElementsAre("first", "added"));
}

TEST(EventTest, ThrowingHandlerIsLoggedAndOthersStillRun) {
    LogCapture log;
    Event<> e;
    int calls = 0;
    e.Subscribe([] { throw std::runtime_error("broken screen"); });
    e.Subscribe([&] { ++calls; });
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("broken screen"));
}

TEST(EventTest, ScopedSubscriptionUnsubscribesWhenDestroyed) {
    Event<> e;
    int calls = 0;
    {
        ScopedSubscription s(e, [&] { ++calls; });
        e.Raise();
        // The subscription moves to the new owner: the handler still runs, and when both objects
        // go out of scope it is removed once.
        ScopedSubscription moved = std::move(s);
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.HandlerCount(), 0u);
}

TEST(EventTest, EventMayGoBeforeItsSubscriptionsOrDuringItsRaise) {
    ScopedSubscription outlives;
    {
        Event<> e;
        outlives = ScopedSubscription(e, [] {});
    }
    outlives.Reset();  // the event is gone: nothing to unsubscribe from

    auto owned = std::make_unique<Event<>>();
    int later = 0;
    // Destroys the event while its own Raise is running, so Raise must notice this before it goes
    // on to the next handler.
    owned->Subscribe([&] { owned.reset(); });
    owned->Subscribe([&] { ++later; });
    owned->Raise();
    EXPECT_EQ(later, 0) << "a destroyed event calls no further handlers";
}

}  // namespace
