/*
 * Sends the collect, list and remove requests to the test backend and checks which favourites come
 * back and in what order. Requests go through call(), which turns a pair of callbacks into one
 * optional reply; listed() builds on it and keeps only the ids. signIn() has to come first,
 * because the lists belong to whoever is signed in when the request is made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/net/CarRequest.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace collections_service {

using kit::Value;

// What the stand-in answers to the collect, list and remove operations,
// asked as the screens ask.
class CarCollectionsServiceTest : public testsupport::ClientTest {
protected:
    void signIn(const std::string& uid) { Users::updateSignInRecord(Value{{"user_info", {{"uid", uid}}}}); }
    // Gives the reply on success and nullopt when the failure callback runs. Both callbacks write
    // to locals by reference, so the wait has to come before the return.
    std::optional<Value> call(const std::function<void(Success, Failure)>& send) {
        std::optional<Value> reply;
        bool done = false;
        send([&](Value r, Value) { reply = r, done = true; }, [&](const kit::HttpError&) { done = true; });
        kit::testing::Driver driver(std::make_shared<kit::ViewController>());
        driver.waitUntil([&] { return done; });
        return reply;
    }
    // Ids in the order of the reply. A failed request also gives an empty list.
    std::vector<std::int64_t> listed(std::int64_t op, std::int64_t page = 1) {
        std::vector<std::int64_t> out;
        auto reply = call([&](Success s, Failure f) { CarRequest::getcarCollectListWithOp_type(op, page, s, f); });
        if (reply) {
            for (const Value& r : (*reply)["datas"].arr()) out.push_back(r["id"].integerValue());
        }
        return out;
    }
};

TEST_F(CarCollectionsServiceTest, TheDemoUserPagesTwentyModelsFifteenAtATime) {
    signIn("10086");
    // Twenty rows at fifteen a page give 15, then 5, then an empty third page.
    EXPECT_EQ(listed(4, 1).size(), 15u);
    EXPECT_EQ(listed(4, 2).size(), 5u);
    EXPECT_TRUE(listed(4, 3).empty());
    EXPECT_EQ(listed(4, 0), listed(4, 1));  // a page below 1 reads as the first
    auto series = call([](Success s, Failure f) { CarRequest::getcarCollectListWithOp_type(3, 1, s, f); });
    ASSERT_TRUE(series);
    const Value& first = (*series)["datas"].at(0);
    EXPECT_EQ(first["id"], Value(2001));
    EXPECT_EQ(first["series"], Value("澜岳 S5"));
    EXPECT_EQ(first["priceRange"], Value("12.98-16.58万"));
}

TEST_F(CarCollectionsServiceTest, CollectingPutsTheCarFirstOnceAndRemovingDropsExactlyTheIdsSent) {
    signIn("777");
    EXPECT_TRUE(listed(3).empty());
    // 2001 is collected twice. The list goes [2001], [2104, 2001] and then stays as it is: the
    // repeat neither adds a second row nor moves the old one to the front.
    for (std::int64_t id : {2001, 2104, 2001}) {
        call([id](Success s, Failure f) { CarRequest::carCollectWithOp_type(1, id, s, f); });
    }
    EXPECT_EQ(listed(3), (std::vector<std::int64_t>{2104, 2001}));
    call([](Success s, Failure f) { CarRequest::carCollectWithOp_type(2, 30013, s, f); });
    call([](Success s, Failure f) { CarRequest::carCollectWithOp_type(2, 99999, s, f); });
    // Collect op 2 fills the list read with op 4, as op 1 fills the one read with op 3. The latest
    // id comes first.
    EXPECT_EQ(listed(4), (std::vector<std::int64_t>{99999, 30013}));

    auto removed = call([](Success s, Failure f) {
        // 2104 is sent twice and 2105 was never collected. Neither upsets the removal: the status
        // is still 1 and only 2104 leaves the list.
        CarRequest::deleteCollectWithOp_type(7, Value::array({"2104", "2105", "2104"}), s, f);
    });
    ASSERT_TRUE(removed);
    EXPECT_EQ((*removed)["status"], Value(1));
    EXPECT_EQ(listed(3), (std::vector<std::int64_t>{2001}));
    EXPECT_EQ(listed(4).size(), 2u);  // the other list is left alone

    // Another user's favourites are their own.
    signIn("778");
    EXPECT_TRUE(listed(3).empty());
}

}  // namespace collections_service
}  // namespace client
