// QQ's app interface: an authorisation handed to QQ comes back through
// handleOpenURL as a login (with the open id), a refusal or a network
// failure; the profile then arrives on the loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/services/QQApi.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::QQApi;

// Turns each callback into a word in one list, so a test checks both which callbacks came and
// their order. The flag of qqDidNotLogin is split into two words to tell a user's cancel from a
// refusal.
struct Model : kit::QQApiDelegate {
    std::vector<std::string> events;
    kit::Value profile;
    void qqDidLogin() override { events.push_back("login"); }
    void qqDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "cancelled" : "refused"); }
    void qqDidNotNetwork() override { events.push_back("no network"); }
    void qqUserInfoResponse(const kit::Value& json) override {
        events.push_back("user info");
        profile = json;
    }
};

class QQApiTest : public kit::testsupport::ServicesTest {
protected:
    std::shared_ptr<Model> model = std::make_shared<Model>();
    // The id given here comes back as part of the address scheme: "1104728395" makes
    // "tencent1104728395", which the approved login checks.
    std::shared_ptr<QQApi> qq = QQApi::create("1104728395", model);
    const std::vector<std::string> permissions{"get_user_info", "get_simple_userinfo"};
};

TEST_F(QQApiTest, AnApprovedLoginCarriesTheOpenIdAndReadsTheProfile) {
    // The profile is stored under the same open id that the approval below names; getUserInfo()
    // has to find it by that id.
    QQApi::setUserProfile("E1F2A3B4C5D6", kit::Value{{"nickname", "越野老周"}, {"gender", "男"},
                                                     {"figureurl_qq_2", "https://avatar.example.com/qq/100"}});
    ASSERT_TRUE(qq->authorize(permissions));
    EXPECT_EQ(QQApi::pendingPermissions(), permissions);
    const std::string url = QQApi::approveAuthorization("E1F2A3B4C5D6");
    // rfind with position 0 can match only at the start, so a result of 0 means the address begins
    // with this prefix.
    EXPECT_EQ(url.rfind("tencent1104728395://auth?", 0), 0u) << url;

    ASSERT_TRUE(QQApi::handleOpenURL(url));
    EXPECT_EQ(qq->openId(), "E1F2A3B4C5D6");
    EXPECT_FALSE(qq->accessToken().empty());
    ASSERT_TRUE(qq->getUserInfo());
    kit::RunLoop::main().runOnce(0);
    EXPECT_EQ(model->events, (std::vector<std::string>{"login", "user info"}));
    EXPECT_EQ(model->profile["ret"].intValue(), 0);
    EXPECT_EQ(model->profile["gender"].stringValue(), "男");
    EXPECT_FALSE(QQApi::handleOpenURL(url));  // answered once
}

TEST_F(QQApiTest, RefusalsAndLostNetworkEndTheLoginWithoutAnOpenId) {
    ASSERT_TRUE(qq->authorize(permissions));
    // A foreign address must leave the pending request alone: the cancellation on the next line
    // still has to find it and be accepted.
    EXPECT_FALSE(QQApi::handleOpenURL("wx5c8e2a9f41d07b36://oauth?code=x"));  // WeChat's, not QQ's
    ASSERT_TRUE(QQApi::handleOpenURL(QQApi::cancelAuthorization()));

    // Without a network the hand-over and the returned address are still accepted, but the
    // approval ends as "no network" instead of "login". No open id is stored, so getUserInfo()
    // refuses to start.
    QQApi::setNetworkReachable(false);
    ASSERT_TRUE(qq->authorize(permissions));
    ASSERT_TRUE(QQApi::handleOpenURL(QQApi::approveAuthorization("E1F2A3B4C5D6")));

    EXPECT_EQ(model->events, (std::vector<std::string>{"cancelled", "no network"}));
    EXPECT_TRUE(qq->openId().empty());
    EXPECT_FALSE(qq->getUserInfo());
}

TEST_F(QQApiTest, NothingIsHandedToAMissingQQ) {
    QQApi::setInstalled(false);
    EXPECT_FALSE(QQApi::isInstalled());
    EXPECT_FALSE(QQApi::supportsSingleSignOn());
    EXPECT_FALSE(qq->authorize(permissions));
    // The refused authorize() left no request pending, so there is nothing to approve and the
    // address is empty.
    EXPECT_EQ(QQApi::approveAuthorization("E1F2A3B4C5D6"), "");
}

}  // namespace
