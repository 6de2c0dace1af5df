// The in-app notice banner: queued notices, five seconds each, scrolling of
// long texts, the fade and touches passing through.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/user/NoticeToastView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// The driver's window holds an empty screen, and the banner is laid over it. Time moves just when
// a test advances the driver, so the five seconds and the fade of 0.3 can be checked at exact
// moments.
class NoticeToastViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
    }
    void TearDown() override {
        // The driver goes first, so its window is gone before the base class clears up.
        driver.reset();
        ClientTest::TearDown();
    }

    void notice(const std::string& content) {
        NoticeToastView::showData(Value{{"content", content}}, driver->window());
    }
    // This finds a banner that can be seen. It gives null as soon as the fade begins, though the
    // view stays in the window until the fade ends.
    std::shared_ptr<NoticeToastView> banner() const { return driver->first<NoticeToastView>(); }

    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(NoticeToastViewTest, OneNoticeShowsFiveSecondsThenFadesOut) {
    notice("今晚系统维护");
    ASSERT_TRUE(banner());
    EXPECT_TRUE(driver->sees("今晚系统维护"));
    EXPECT_EQ(banner()->frame(), (kit::Rect{0, 64, 375, 35}));
    EXPECT_TRUE(banner()->isDisplay());

    driver->advance(4.9);
    EXPECT_TRUE(driver->sees("今晚系统维护"));
    driver->advance(0.1);
    EXPECT_FALSE(driver->sees("今晚系统维护"));  // faded to alpha 0
    // The true makes the search include views that cannot be seen, which a banner at alpha 0 is.
    auto all = driver->findIf([](kit::View& v) { return v.className() == "NoticeToastView"; }, true);
    ASSERT_EQ(all.size(), 1u);
    auto shared = std::static_pointer_cast<NoticeToastView>(all[0]);
    // The banner counts as on display until the fade is over, at 5.3 seconds, and not just until
    // it turns invisible.
    EXPECT_TRUE(shared->isDisplay());
    driver->advance(0.3);
    EXPECT_EQ(shared->superview(), nullptr);
    EXPECT_FALSE(shared->isDisplay());
}

TEST_F(NoticeToastViewTest, QueuedNoticesFollowEachOther) {
    notice("第一条");
    driver->advance(1);
    notice("第二条");
    notice("第三条");
    EXPECT_TRUE(driver->sees("第一条"));
    // This reaches five seconds from the first notice, not from the second's arrival at one
    // second. The next text is there at once, so a waiting notice takes over without a fade
    // between.
    driver->advance(4);
    EXPECT_TRUE(driver->sees("第二条"));
    driver->advance(5);
    EXPECT_TRUE(driver->sees("第三条"));
    driver->advance(5);
    EXPECT_FALSE(banner());
    driver->advance(0.3);
    EXPECT_EQ(driver->findIf([](kit::View& v) { return v.className() == "NoticeToastView"; }, true).size(), 0u);
}

TEST_F(NoticeToastViewTest, ALongTextScrollsOnceToItsEnd) {
    const double room = kit::Screen::main().width - 40;
    notice("短通知");
    auto label = banner()->contentLabel;
    EXPECT_EQ(label->frame().width, room);
    driver->advance(2);
    EXPECT_TRUE(label->transform().isIdentity());
    // Together with the two seconds above this passes 5.3, so the long text starts on a fresh
    // banner and not from the queue.
    driver->advance(3.3);

    const std::string longText(60, 'W');
    notice(longText);
    // The label was taken from the first banner and now measures the second text: the same view is
    // used again.
    const double width = label->frame().width;
    ASSERT_GT(width, room);
    driver->advance(0.9);
    EXPECT_TRUE(label->transform().isIdentity());
    driver->advance(0.2);
    // The scroll starts after one second and moves the label by what does not fit. With a width of
    // 500 and room for 335 that is -165.
    EXPECT_DOUBLE_EQ(label->transform().tx, -(width - room));
    driver->advance(3.8);
    // At 4.9 seconds the text still rests at its end: it neither returns nor starts over.
    EXPECT_DOUBLE_EQ(label->transform().tx, -(width - room));
    EXPECT_TRUE(driver->sees(longText));
}

TEST_F(NoticeToastViewTest, APayloadWithoutContentShowsAnEmptyStrip) {
    NoticeToastView::showData(Value{{"type", 10}}, driver->window());
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->contentLabel->text(), "");
    // An empty notice takes its full five seconds and fade like any other.
    driver->advance(5.3);
    EXPECT_FALSE(banner());
}

TEST_F(NoticeToastViewTest, TapsOnTheStripReachTheScreenBelow) {
    auto root = driver->window()->rootViewController()->view();
    auto button = std::make_shared<kit::Button>(kit::Rect{0, 60, 375, 60});
    root->addSubview(button);
    notice("通知");
    // The point lies inside both the strip, which spans 64 to 99, and the button, which spans 60
    // to 120.
    EXPECT_EQ(driver->window()->hitTest({100, 80}), button);
}

TEST_F(NoticeToastViewTest, ANoticeArrivingDuringTheFadeIsStillShown) {
    notice("第一条");
    // At 5.1 the fade is under way and the queue is already empty. The end of the fade must look
    // for a new notice before taking the banner away, or this one would be lost.
    driver->advance(5.1);
    notice("第二条");
    driver->advance(0.3);
    ASSERT_TRUE(banner());
    EXPECT_TRUE(driver->sees("第二条"));
    driver->advance(5);
    driver->advance(0.3);
    EXPECT_FALSE(banner());
}

}  // namespace
}  // namespace client
