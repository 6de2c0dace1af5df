/*
 * Exercises posting by name: observers are called in the order they were added, for as long as
 * their ObserverToken lives. All tests use the one default center. The harder cases change the set
 * of observers while a post is under way, or let a token outlive the registration it stood for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "tests/support/FoundationFixture.h"

using kit::Notification;
using kit::NotificationCenter;
using kit::ObserverToken;
using kit::Value;

class NotificationCenterTest : public kit::testsupport::FoundationTest {
protected:
    NotificationCenter& center = NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInOrderWithTheirValues) {
    std::vector<std::string> seen;
    // The tokens are kept in variables on purpose; a discarded one would end its observation at
    // once.
    auto a = center.addObserver("login", [&](const Notification& n) {
        seen.push_back("a:" + n.object.stringValue() + ":" + n.userInfo["uid"].stringValue());
    });
    auto b = center.addObserver("login", [&](const Notification&) { seen.push_back("b"); });
    auto other = center.addObserver("logout", [&](const Notification&) { seen.push_back("other"); });

    center.post("login", "sender", Value{{"uid", 7}});

    EXPECT_EQ(seen, (std::vector<std::string>{"a:sender:7", "b"}));
    EXPECT_EQ(center.observerCount("login"), 2u);
}

TEST_F(NotificationCenterTest, TokenEndsTheObservationWhenItDiesOrIsReset) {
    int calls = 0;
    {
        auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("n"), 0u);

    auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
    ObserverToken moved = std::move(token);
    // The registration has moved along with the token, so from here only the new holder can end
    // it: the next post still counts, and the one after moved.reset() does not.
    EXPECT_FALSE(token.active());
    center.post("n");
    moved.reset();
    center.post("n");
    EXPECT_EQ(calls, 2);

    // Assigning over a live token ends the old observation.
    int other = 0;
    ObserverToken slot = center.addObserver("n", [&](const Notification&) { ++calls; });
    slot = center.addObserver("n", [&](const Notification&) { ++other; });
    center.post("n");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalled) {
    // The first observer's owner drops the second one (as a screen closing would).
    auto second = std::make_unique<ObserverToken>();
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> weak = alive;
    // Runs first because it was added first, and removes the second observer while the same post
    // is still going on. post() therefore cannot simply call everyone who was registered when it
    // started.
    auto first = center.addObserver("n", [&](const Notification&) {
        second.reset();
        alive.reset();
    });
    *second = center.addObserver("n", [weak](const Notification&) {
        ASSERT_FALSE(weak.expired()) << "called after its owner went away";
    });
    center.post("n");
    EXPECT_EQ(center.observerCount("n"), 1u);
}

TEST_F(NotificationCenterTest, ObserverCanRemoveItselfAndAddOthersDuringDelivery) {
    std::vector<std::string> seen;
    // Both tokens live outside the callback, which captures them by reference; a token local to
    // the callback would end the new observation on return.
    ObserverToken self;
    ObserverToken added;
    self = center.addObserver("n", [&](const Notification&) {
        seen.push_back("self");
        self.reset();  // destroys the running callback's registration
        // The callback still uses its captures after ending its own registration, so the center
        // must keep the callable alive until it returns. The observer added here is first called
        // by the next post, not by the running one.
        added = center.addObserver("n", [&](const Notification&) { seen.push_back("added"); });
    });
    center.post("n");
    EXPECT_EQ(seen, (std::vector<std::string>{"self"}));
    center.post("n");
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "added"}));
}

TEST_F(NotificationCenterTest, ResetDropsEveryObservationAndOldTokensStayHarmless) {
    int calls = 0;
    auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
    // The token is not told: it still exists afterwards and will try to end a registration that is
    // gone.
    center.reset();
    center.post("n");
    EXPECT_EQ(calls, 0);
    auto fresh = center.addObserver("n", [&](const Notification&) { ++calls; });
    token.reset();  // must not end the fresh observation
    center.post("n");
    EXPECT_EQ(calls, 1);
}
