// Collected posts on the stand-in back end, as the post detail's favourite
// button and the favourites list use them: each user's own list, collected
// latest first, taken away, refused for visitors and unknown posts, and the
// article favourites beside them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/testing/RealWait.h"
#include "src/net/WebService.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace post_collections_test {

class PostCollectionsTest : public testsupport::ClientTest {
protected:
    static void signInAs(const std::string& uid) {
        kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), kit::Value{{"uid", uid}});
    }
    // Sends one request and waits for its reply.
    static kit::Value answer(const std::function<void(Success, Failure)>& send) {
        kit::Value reply;
        bool done = false;
        send([&](kit::Value r, kit::Value) { reply = std::move(r), done = true; },
             [&](const kit::HttpError&) { done = true; });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
        return reply;
    }
    static std::vector<std::int64_t> listed(int type = 1) {
        const kit::Value reply =
            answer([&](Success s, Failure f) { WebService::getCollectionListWithType(type, 1, s, f); });
        std::vector<std::int64_t> ids;
        for (const kit::Value& post : reply["postDetail"].arr()) ids.push_back(post["id"].integerValue());
        return ids;
    }
    static int collect(std::int64_t id) {
        return answer([&](Success s, Failure f) { WebService::collectionWithType(1, id, s, f); })["status"].intValue();
    }
    static int uncollect(const kit::Value& ids) {
        return answer([&](Success s, Failure f) { WebService::cancelCollectionWithType(1, ids, s, f); })["status"]
            .intValue();
    }
};

TEST_F(PostCollectionsTest, EachUserKeepsTheirOwnList) {
    signInAs("10087");
    EXPECT_EQ(listed(), std::vector<std::int64_t>{}) << "the seed lists no favourites of 10087's";
    for (std::int64_t id : {5002, 5001, 6012, 5003}) EXPECT_EQ(collect(id), 1) << id;
    EXPECT_EQ(collect(6012), 1) << "collecting again moves it to the top";
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{6012, 5003, 5001, 5002}));
    EXPECT_EQ(collect(999999), 0) << "no such post";
    EXPECT_EQ(collect(0), 0);
    EXPECT_EQ(uncollect(kit::Value::array({"5001", "6012"})), 1);
    EXPECT_EQ(uncollect(kit::Value::array()), 0);
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{5003, 5002}));

    // Another user's list is untouched; a visitor has none and collects nothing.
    signInAs("10088");
    EXPECT_EQ(listed(), std::vector<std::int64_t>{});
    signInAs("");
    EXPECT_EQ(listed(), std::vector<std::int64_t>{});
    EXPECT_EQ(collect(6012), 0);
    EXPECT_EQ(uncollect(kit::Value::array({"5001"})), 0);

    // The demo account's articles are listed too.
    signInAs("10086");
    const kit::Value articles = answer([](Success s, Failure f) { WebService::getCollectionListWithType(2, 1, s, f); });
    EXPECT_FALSE(articles["atitle"].arr().empty());
}

}  // namespace post_collections_test
}  // namespace client
