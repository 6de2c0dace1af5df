// The sharing panel and what it hands to WeChat: headings, destinations,
// the title and description rules and the thumbnails.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "kit/foundation/Settings.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "src/session/ShareObject.h"
#include "src/session/ShareView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

// Each test starts with the app registered at WeChat and a driver over a bare view controller.
// What the panel shows is read from the driver's tree, and what it sends is read back as the
// pending request of kit::WeChatApi.
class ShareToWeChatTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        kit::WeChatApi::registerApp(kit::Settings::string("wechat.app_id"));
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Null once no ShareView is left in the tree, which is how the tests tell that the panel has
    // closed.
    std::shared_ptr<ShareView> panel() const { return driver->first<ShareView>(); }

    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ShareToWeChatTest, ALinkGoesToAChatAndThePanelCloses) {
    auto view = std::make_shared<ShareView>();
    view->showShareUrl("http://m.vantrel.test/content.html?id=88", "周末自驾路线", "山路风景很好",
                       kit::Image::filled(kit::Color::red(), {100, 50}));
    ASSERT_TRUE(panel());
    EXPECT_TRUE(driver->sees("微信好友"));
    EXPECT_TRUE(driver->sees("朋友圈"));
    auto heading = driver->find<kit::Label>(kit::testing::Query::text("将链接分享到:"));
    ASSERT_TRUE(heading);
    // The red run covers 链接 alone: in 将链接分享到: the characters at 1 and 2 are coloured, and 分 at 3
    // has no colour of its own.
    EXPECT_EQ(heading->attributedText().attributesAt(1).color, kit::Color::red());
    EXPECT_EQ(heading->attributedText().attributesAt(2).color, kit::Color::red());
    EXPECT_FALSE(heading->attributedText().attributesAt(3).color.has_value());
    EXPECT_EQ(view->backgroundColor, kit::Color::black().withAlpha(0.3));

    // Tag 100 is the chat button and 101 the moments button, as the scenes of the resulting
    // requests show.
    ASSERT_TRUE(driver->tap(kit::testing::Query::tag(100)));
    auto req = kit::WeChatApi::pendingShare();
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->textOnly);
    EXPECT_EQ(req->scene, kit::WeChatScene::Session);
    EXPECT_EQ(req->message.title, "【Zelvora】周末自驾路线");
    EXPECT_EQ(req->message.description, "山路风景很好");
    EXPECT_EQ(std::get<kit::WeChatWebPageObject>(req->message.mediaObject).webpageUrl,
              "http://m.vantrel.test/content.html?id=88");
    // A picture of 100 by 50 goes out at its own size; compare the 400 by 300 screenshot below,
    // which is reduced.
    EXPECT_EQ(req->message.thumbImage->size(), (kit::Size{100, 50}));

    // After a destination is tapped the panel gets 0.8 s in all to go, against 0.3 s when the tap
    // lands beside the buttons.
    driver->advance(0.5);
    driver->advance(0.3);
    EXPECT_FALSE(panel());
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(ShareToWeChatTest, AScreenshotGoesToTheMomentsWithAReducedThumbnail) {
    auto view = std::make_shared<ShareView>();
    view->showShareImage(kit::Image::filled(kit::Color::blue(), {400, 300}));
    auto heading = driver->find<kit::Label>(kit::testing::Query::text("将本页面截屏分享到:"));
    ASSERT_TRUE(heading);
    // Here the kind is named by 本页面截屏, whose last character is at 5, so the colour has to stop
    // before 分 at 6.
    EXPECT_EQ(heading->attributedText().attributesAt(5).color, kit::Color::red());
    EXPECT_FALSE(heading->attributedText().attributesAt(6).color.has_value());

    ASSERT_TRUE(driver->tap(kit::testing::Query::tag(101)));
    auto req = kit::WeChatApi::pendingShare();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->scene, kit::WeChatScene::Timeline);
    // Both sides are halved, 400 by 300 to 200 by 150, so the thumbnail keeps the proportions of
    // the screenshot.
    EXPECT_EQ(req->message.thumbImage->size(), (kit::Size{200, 150}));
    // std::get throws if the message holds another kind of media, so this line also checks that an
    // image was sent and not a web page. The reference points into req, which has to stay alive
    // while it is used.
    const auto& jpeg = std::get<kit::WeChatImageObject>(req->message.mediaObject).imageData;
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG stream starts with the bytes FF D8. The cast matters where char is signed: 0xFF would
    // then read as -1 and not equal 255.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
}

TEST_F(ShareToWeChatTest, APanelWithNothingToShareClosesWithoutSending) {
    auto view = std::make_shared<ShareView>();
    // With address, texts and picture all empty the panel still opens and its buttons still
    // answer; the tap closes it and leaves no pending request.
    view->showShareUrl("", "", "", nullptr);
    ASSERT_TRUE(driver->tap(kit::testing::Query::tag(101)));
    EXPECT_FALSE(kit::WeChatApi::pendingShare());
    driver->advance(0.8);
    EXPECT_FALSE(panel());
}

TEST_F(ShareToWeChatTest, ATapBesideTheButtonsCloses) {
    auto view = std::make_shared<ShareView>();
    view->showShareUrl("http://m.vantrel.test/live_room.html", "直播", "", nullptr);
    // The heading is no button, so a tap on it counts as a tap beside them.
    ASSERT_TRUE(driver->tap(kit::testing::Query::text("将链接分享到:")));
    driver->advance(0.3);
    EXPECT_FALSE(panel());
    EXPECT_FALSE(kit::WeChatApi::pendingShare());
}

// n counts units and not bytes: repeat("车", 80) is 80 characters but 240 bytes of UTF-8. Zero or a
// negative n gives an empty string.
std::string repeat(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

TEST_F(ShareToWeChatTest, TitleAndDescriptionRules) {
    struct Case {
        const char* name;
        std::string title, description;
        int scene;
        std::string wantTitle, wantDescription;
    };
    const std::string emojiAt80 = repeat("a", 79) + "😀";  // the emoji's two units are the 80th and 81st
    // Scene 0 is a chat and 1 the moments. Limits count UTF-16 units and leave out the prefix: 80
    // for the title, 200 for the description. In the last case 199 letters put the first emoji on
    // units 200 and 201, so the cut keeps one half of it, which is dropped, and 199 letters
    // remain.
    const std::vector<Case> cases = {
        {"a long Chinese title is cut to 80", repeat("车", 100), "d", 0, "【Zelvora】" + repeat("车", 80), "d"},
        {"an empty description to a chat", "标题", "", 0, "【Zelvora】标题", "听说这是最专业的SUV资讯平台"},
        {"an empty title to the moments uses the description", "", repeat("景", 90), 1,
         "【Zelvora】" + repeat("景", 80), ""},
        {"a titled link to the moments keeps its description", "标题", "描述", 1, "【Zelvora】标题", "描述"},
        {"an emoji cut in half is dropped", emojiAt80, "d", 0, "【Zelvora】" + repeat("a", 79), "d"},
        {"a long description is cut to 200", "t", repeat("字", 230), 0, "【Zelvora】t", repeat("字", 200)},
        {"an emoji cut at 200 is dropped", "t", repeat("b", 199) + "😀😀", 0, "【Zelvora】t", repeat("b", 199)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called without a panel. No share is finished between the cases, so pendingShare has to
        // answer with the latest request for the comparisons to hold.
        ShareObject::WXShareWithUrl("http://m.vantrel.test/x.html", c.title, c.description, nullptr, c.scene);
        auto req = kit::WeChatApi::pendingShare();
        ASSERT_TRUE(req);
        EXPECT_EQ(req->message.title, c.wantTitle);
        EXPECT_EQ(req->message.description, c.wantDescription);
        EXPECT_EQ(req->scene, c.scene ? kit::WeChatScene::Timeline : kit::WeChatScene::Session);
    }
}

TEST_F(ShareToWeChatTest, HandleStringDropsOnlyADanglingUnit) {
    EXPECT_EQ(ShareObject::handleString(u"abc"), u"abc");
    // D83D is the first half of a surrogate pair; at the end of the string it has no partner and
    // is removed.
    EXPECT_EQ(ShareObject::handleString(u"ab\xD83D"), u"ab");
    // U+1F600 is the pair D83D DE00. It also ends in a surrogate, but a complete pair has to
    // survive.
    EXPECT_EQ(ShareObject::handleString(u"a\U0001F600"), u"a\U0001F600");
    EXPECT_EQ(ShareObject::handleString(u""), u"");
}

}  // namespace
}  // namespace client
