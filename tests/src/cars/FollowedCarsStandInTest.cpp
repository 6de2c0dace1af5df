// The stand-in's store of followed car types answers each operation from
// the signed-in user's own list, with the rules the service keeps.

#include <gtest/gtest.h>

#include <optional>

#include "src/net/WebService.h"
#include "tests/src/cars/MyCarsTest.h"

namespace client::mycarstest {
namespace {

// Sends each operation through the app's own WebService call, so the request format and the
// reply's fields are tested along with the store's rules.
class FollowedCarsStandInTest : public MyCarsTest {
protected:
    struct Answer {
        int status = 0;
        std::string message;
        kit::Value cars;
    };
    // The tests use op 1 to follow, 2 to upload a photo, 3 to unfollow, 4 to set the default and 5
    // to list. A transport error ends the wait but leaves the result empty, so an empty result
    // differs from a refusal, which has status 0 and a message.
    std::optional<Answer> send(std::int64_t id, int op, const std::string& suffix = "") {
        std::optional<Answer> answer;
        bool done = false;
        WebService::attentionCarWithcar_type_ids(
            id, op, 1, suffix,
            [&](kit::Value reply, kit::Value status) {
                answer = Answer{status.intValue(), reply["message"].stringValue(), reply["cert_car_types"]};
                done = true;
            },
            [&](const kit::HttpError&) { done = true; });
        EXPECT_TRUE(driver->waitUntil([&] { return done; }));
        return answer;
    }
    // Keeps the order of the reply, because the position in the list is part of what is tested:
    // the default type comes first.
    static std::vector<std::int64_t> ids(const kit::Value& cars) {
        std::vector<std::int64_t> out;
        for (const auto& c : cars.arr()) out.push_back(c["id"].integerValue());
        return out;
    }
};

TEST_F(FollowedCarsStandInTest, TheDemoAccountStartsWithACertifiedDefaultAndAnotherType) {
    auto list = send(0, 5);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 1);
    ASSERT_EQ(ids(list->cars), (std::vector<std::int64_t>{2107, 2102}));
    EXPECT_EQ(list->cars.at(0)["cert_status"], kit::Value(1));
    EXPECT_EQ(list->cars.at(0)["is_default"], kit::Value(1));
    EXPECT_EQ(list->cars.at(1)["cert_status"], kit::Value(-1));
}

TEST_F(FollowedCarsStandInTest, FollowingKeepsToKnownSeriesNoDuplicatesAndTen) {
    auto added = send(2109, 1);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, 1);
    EXPECT_EQ(added->cars.at(2)["name"], kit::Value("赤骁 EV 闪电"));
    EXPECT_EQ(added->cars.at(2)["cert_status"], kit::Value(-1));

    struct Case {
        std::int64_t id;
        std::string message;
    };
    // The first id was followed just above and the second is no known type. Both are refused with
    // their own message, and the list still holds the two starting types plus 2109.
    for (const Case& c : {Case{2109, "您已关注过该车型"}, Case{999999, "车型不存在"}}) {
        auto refused = send(c.id, 1);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 0) << c.id;
        EXPECT_EQ(refused->message, c.message);
        EXPECT_EQ(refused->cars.size(), 3u) << "the list comes back unchanged";
    }
    // Three types are followed by now, and 2110 to 2116 add seven more, which makes ten. The next
    // one is the eleventh and must be refused.
    for (std::int64_t id = 2110; id < 2117; ++id) ASSERT_EQ(send(id, 1)->status, 1);
    auto eleventh = send(2120, 1);
    EXPECT_EQ(eleventh->status, 0);
    EXPECT_EQ(eleventh->message, "您最多可关注10个车型");
    EXPECT_EQ(serverList().size(), 10u);
}

TEST_F(FollowedCarsStandInTest, ACertifiedTypeIsNotCertifiedAgainAndAnUploadWaitsForReview) {
    stageJpeg("selfCar.jpg", 16);
    auto again = send(2107, 2, "jpg");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 0);
    EXPECT_EQ(again->message, "您已通过该车型认证");

    auto uploaded = send(2102, 2, "jpg");
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 1);
    // Status 0 means waiting: the upload moves the type from -1 to 0, not straight to the
    // certified 1.
    EXPECT_EQ(uploaded->cars.at(1)["cert_status"], kit::Value(0));
    bool kept = false;
    backend().withStore([&](backend::Store& store) { kept = store.at("storage_objects").has("cert/10086-2102.jpg"); });
    EXPECT_TRUE(kept) << "the photo is kept for the reviewers";
}

TEST_F(FollowedCarsStandInTest, OnlyACertifiedTypeBecomesTheDefaultOnceOneIsAndItMovesToTheTop) {
    EXPECT_EQ(send(2102, 4)->status, 0) << "uncertified while 2107 is certified";
    // With this list no type is certified any more, so the same request for 2102 is now accepted.
    // It moves to the top and 2107 loses its mark, which leaves a single default.
    followedOnServer(kit::Value::array({car(2107, "赤骁 C6", 0, 1), car(2102, "北辰 X5", -1)}));
    auto made = send(2102, 4);
    ASSERT_EQ(made->status, 1);
    EXPECT_EQ(ids(made->cars), (std::vector<std::int64_t>{2102, 2107}));
    EXPECT_EQ(made->cars.at(0)["is_default"], kit::Value(1));
    EXPECT_EQ(made->cars.at(1)["is_default"], kit::Value(0));
}

TEST_F(FollowedCarsStandInTest, UnfollowingRemovesOnlyAFollowedType) {
    // 2001 is not in the demo account's list, so there is nothing to remove and the request is
    // refused.
    EXPECT_EQ(send(2001, 3)->status, 0);
    auto removed = send(2107, 3);
    EXPECT_EQ(removed->status, 1);
    EXPECT_EQ(ids(removed->cars), (std::vector<std::int64_t>{2102}));
}

TEST_F(FollowedCarsStandInTest, AVisitorIsRefusedWithAnEmptyList) {
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "424242"}, {"nickname", "路人"}}}});
    auto refused = send(0, 5);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);
    EXPECT_EQ(refused->message, "请先登录");
    // The refusal still carries an array, so code that walks the list needs no special case.
    EXPECT_EQ(refused->cars, kit::Value::array());
}

}  // namespace
}  // namespace client::mycarstest
