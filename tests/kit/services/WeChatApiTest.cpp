// WeChat's app interface: a request handed to the WeChat app comes back as
// the address WeChat opens, which handleOpenURL turns into a response.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/services/WeChatApi.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::WeChatApi;
using kit::WeChatErrorCode;
using kit::WeChatResponse;

// Stores a copy of each response, so the tests can read them after handleOpenURL has returned.
struct Delegate : kit::WeChatApiDelegate {
    std::vector<WeChatResponse> responses;
    void weChatResponse(const WeChatResponse& r) override { responses.push_back(r); }
};

class WeChatApiTest : public kit::testsupport::ServicesTest {
protected:
    Delegate app;
    void SetUp() override {
        ServicesTest::SetUp();
        // Every test starts registered under this id. It is also the scheme of the addresses that
        // handleOpenURL accepts below.
        ASSERT_TRUE(WeChatApi::registerApp("wx5c8e2a9f41d07b36"));
    }
};

TEST_F(WeChatApiTest, AnApprovedLoginHandsBackItsCodeAndState) {
    ASSERT_TRUE(WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    ASSERT_TRUE(WeChatApi::pendingAuth());
    EXPECT_EQ(WeChatApi::pendingAuth()->scope, "snsapi_userinfo");

    // The code holds "&" and "=", which separate the fields of a query. It comes back whole only
    // if it is escaped when the address is built and unescaped when it is read.
    const std::string url = WeChatApi::approveAuth("0a1B2c&3=d");
    EXPECT_EQ(url.rfind("wx5c8e2a9f41d07b36://oauth?", 0), 0u) << url;
    // Approving already takes the request off the pending list; the address alone now carries the
    // answer to the app.
    EXPECT_FALSE(WeChatApi::pendingAuth());

    ASSERT_TRUE(WeChatApi::handleOpenURL(url, app));
    ASSERT_EQ(app.responses.size(), 1u);
    const WeChatResponse& r = app.responses[0];
    EXPECT_EQ(r.kind, WeChatResponse::Kind::Auth);
    EXPECT_EQ(r.errCode, WeChatErrorCode::Success);
    EXPECT_EQ(r.code, "0a1B2c&3=d");
    EXPECT_EQ(r.state, "123");

    // The same hand-back again answers nothing: the request was answered.
    EXPECT_FALSE(WeChatApi::handleOpenURL(url, app));
    EXPECT_EQ(app.responses.size(), 1u);
}

TEST_F(WeChatApiTest, CancelledRequestsComeBackWithAnErrorCode) {
    ASSERT_TRUE(WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    // The cancelled login has to be finished before the share request below, so that the two
    // answers arrive in this order, Auth and then Share.
    ASSERT_TRUE(WeChatApi::handleOpenURL(WeChatApi::cancelAuth(), app));

    kit::WeChatShareRequest share;
    share.scene = kit::WeChatScene::Timeline;
    share.message.title = "【Zelvora】标题";
    share.message.mediaObject = kit::WeChatWebPageObject{"http://www.vantrel.test/content.html?id=9"};
    ASSERT_TRUE(WeChatApi::sendShareRequest(share));
    auto shown = WeChatApi::pendingShare();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->scene, kit::WeChatScene::Timeline);
    // std::get throws if the message holds another kind of media object, so this line checks the
    // kind as well as the address.
    EXPECT_EQ(std::get<kit::WeChatWebPageObject>(shown->message.mediaObject).webpageUrl,
              "http://www.vantrel.test/content.html?id=9");
    ASSERT_TRUE(WeChatApi::handleOpenURL(WeChatApi::finishShare(WeChatErrorCode::UserCancel), app));

    ASSERT_EQ(app.responses.size(), 2u);
    EXPECT_EQ(app.responses[0].kind, WeChatResponse::Kind::Auth);
    EXPECT_EQ(app.responses[0].errCode, WeChatErrorCode::UserCancel);
    // A cancelled login carries no code, so a caller has to look at errCode before using it.
    EXPECT_TRUE(app.responses[0].code.empty());
    EXPECT_EQ(app.responses[1].kind, WeChatResponse::Kind::Share);
    EXPECT_EQ(app.responses[1].errCode, WeChatErrorCode::UserCancel);
}

TEST_F(WeChatApiTest, AddressesThatAreNotAnAnswerForThisAppAreRefused) {
    // A login is left waiting on purpose: with a request outstanding, each address below must be
    // refused for what it says and not merely because nothing was asked.
    ASSERT_TRUE(WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    const std::vector<std::string> foreign = {
        "wx0000000000000000://oauth?code=x&state=123",  // another app's scheme
        "tencent1104728395://auth?ret=0",
        "wx5c8e2a9f41d07b36://share?errCode=0",  // not what is awaited
        "wx5c8e2a9f41d07b36://oauth?state=123",  // success without a code
        "not a url",
    };
    // The same request stays open through the whole list. The loop prints the address with a
    // failure, since the line number is the same for all of them.
    for (const std::string& url : foreign) EXPECT_FALSE(WeChatApi::handleOpenURL(url, app)) << url;
    EXPECT_TRUE(app.responses.empty());
}

TEST_F(WeChatApiTest, NothingIsHandedOverWhenWeChatIsMissing) {
    WeChatApi::setInstalled(false);
    EXPECT_FALSE(WeChatApi::isInstalled());
    // The request is refused before it is recorded, so pendingAuth() stays empty and the approval
    // below has nothing to answer with.
    EXPECT_FALSE(WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    EXPECT_FALSE(WeChatApi::pendingAuth());
    EXPECT_EQ(WeChatApi::approveAuth("c"), "");
}

TEST_F(WeChatApiTest, APaymentResultComesBack) {
    // The second field is the prepay id, the one the pending request is checked by.
    kit::WeChatPayRequest pay{"1900000109", "wx20260315prepay", "Sign=WXPay", "5K8264ILTKCH16CQ", 1773540000,
                              "C380BEC2BFD727A4B6845133519F3AD6"};
    ASSERT_TRUE(WeChatApi::sendPayRequest(pay));
    EXPECT_EQ(WeChatApi::pendingPay()->prepayId, "wx20260315prepay");
    // Finishing with Common instead of Success shows that the result code is passed through and
    // that a failed payment still reaches the delegate as a Pay response.
    ASSERT_TRUE(WeChatApi::handleOpenURL(WeChatApi::finishPay(WeChatErrorCode::Common), app));
    ASSERT_EQ(app.responses.size(), 1u);
    EXPECT_EQ(app.responses[0].kind, WeChatResponse::Kind::Pay);
    EXPECT_EQ(app.responses[0].errCode, WeChatErrorCode::Common);
}

}  // namespace
