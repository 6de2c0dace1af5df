#include "src/media/QRFirstInNoticeView.h"

#include <gtest/gtest.h>

#include "kit/ui/ViewController.h"
#include "tests/src/media/MediaScreenTest.h"

namespace client {
namespace {

struct Composer : AchieveNoticeViewDelegate {
    int scanners = 0;
    int keyboards = 0;
    void clickCertainBtnInView(kit::View*) override { ++scanners; }
    void dismissView(kit::View*) override { ++keyboards; }
};

class QRFirstInNoticeViewTest : public testsupport::MediaScreenTest {
protected:
    std::shared_ptr<QRFirstInNoticeView> showNotice() {
        auto notice = QRFirstInNoticeView::make(root->view()->bounds());
        notice->delegate = composer;
        notice->showinView(root->view());
        driver->advance(0.3);
        return notice;
    }
    std::shared_ptr<Composer> composer = std::make_shared<Composer>();
};

TEST_F(QRFirstInNoticeViewTest, ConfirmingOpensTheScannerOnceAndClosesTheCard) {
    auto notice = showNotice();
    EXPECT_TRUE(driver->find(kit::testing::Query::text("首次进入高级编辑模式?")));
    EXPECT_TRUE(driver->find(kit::testing::Query::text("edit.vantrel.test")));
    EXPECT_NEAR(notice->mainView->frame().width, 280, 1e-9);
    EXPECT_EQ(notice->backgroundColor, kit::Color::rgb(0, 0, 0, 0.5));
    ASSERT_TRUE(driver->tap("确定"));
    driver->tap("确定");  // a second tap while it fades
    driver->advance(0.3);
    EXPECT_EQ(composer->scanners, 1);
    EXPECT_EQ(composer->keyboards, 0);
    EXPECT_FALSE(notice->superview());
}

TEST_F(QRFirstInNoticeViewTest, ATapOutsideTheCardClosesItAndGivesTheKeyboardBack) {
    auto notice = showNotice();
    ASSERT_TRUE(driver->tap(notice->titleLabel));  // on the card: nothing
    driver->advance(0.3);
    EXPECT_TRUE(notice->superview());
    ASSERT_TRUE(driver->tapAt({20, 620}));
    driver->advance(0.3);
    EXPECT_EQ(composer->keyboards, 1);
    EXPECT_EQ(composer->scanners, 0);
    EXPECT_FALSE(notice->superview());
}

}  // namespace
}  // namespace client
