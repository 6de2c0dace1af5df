/*
 * Shows the first-use notice over the fixture's root view and checks the two ways of leaving it:
 * the confirm button, or a tap beyond the card. A recording delegate counts which callback came,
 * so a test can also show that the other one stayed silent. The last test leaves behaviour aside
 * and scans a rendered picture of the window for the line under the address.
 */
#include "src/media/QRFirstInNoticeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "tests/src/media/MediaScreenTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

// Counters rather than flags, so that a callback sent twice shows up as 2.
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
        // The card has to be in place before a test taps it, so the driver's time moves on first.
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

// The editor's address reads as a link: a line runs under the whole of it.
TEST_F(QRFirstInNoticeViewTest, TheEditorsAddressIsDrawnUnderlined) {
    useAssets();
    showNotice();
    auto address = driver->find<kit::Label>(kit::testing::Query::text("edit.vantrel.test"));
    ASSERT_TRUE(address);
    auto shot = kit::render::renderWindow(*driver->window(), 2);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        kit::render::writePng(*shot, std::string(dir) + "/qr_first_notice.png");
    }
    const kit::Rect label = address->frameInWindow();
    const double textWidth = address->sizeThatFits({label.width, label.height}).width;
    // The longest unbroken row of the text's dark grey: a glyph's stroke, or the underline.
    int longest = 0;
    // The shot has two pixels to a point, so the label's edges are doubled here and halved again
    // for pixelAt: a label from y 10 to 30 is scanned over rows 20 to 59.
    for (int y = int(label.y * 2); y < int(label.maxY() * 2); ++y) {
        int run = 0;
        for (int x = int(label.x * 2); x < int(label.maxX() * 2); ++x) {
            const auto p = testsupport::pixelAt(*shot, {x / 2.0, y / 2.0});
            // A pixel with a channel at 150 or above sets the run back to zero, so letters with
            // gaps between them cannot add up to one long row.
            run = p.r < 150 && p.g < 150 && p.b < 150 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // Ninety per cent of the text's width is asked for, in pixels: text 100 points wide needs a
    // run of 180.
    EXPECT_GE(longest, int(textWidth * 2 * 0.9)) << "text " << textWidth << " points wide";
}

}  // namespace
}  // namespace client
