// The credits drawn: the award pop-up over the tab bar, a titles row with a
// prize waiting, the sign-in card on day 3, and the coin page.  With
// VANTREL_PICTURES set the pictures are written there to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/credits/AchievementCell.h"
#include "src/credits/AchievementManagerController.h"
#include "src/credits/MyTreasureViewController.h"
#include "src/credits/SignInView.h"
#include "src/ui/AwardHook.h"
#include "src/ui/PopupController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Puts a credits view on screen, draws the window and samples a few pixels, so that colours and
// layering are checked without comparing whole images. Each test first lets animations end, and
// those that load lists also wait for their data, since a picture taken earlier could show a
// half-finished screen. Frames in window coordinates serve directly as pixel positions because
// picture() draws at scale 1. This comparison works per channel, allows 6/255 by default and
// ignores alpha.
bool near(kit::Color a, kit::Color b, double tolerance = 6.0 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

using CreditsPictureTest = CreditsTest;

TEST_F(CreditsPictureTest, TheAwardPopUpOverTheTabBar) {
    const Value reply{{"result", Value{{"status", 1}}},
                      {"status", 1},
                      {"awards", Value{{"achievementTitle", "签到达人"},
                                       {"achievementDesc", "连续签到7天"},
                                       {"achievementIcon", "http://img.vantrel.test/ach/2.png"}}}};
    // The pop-up is asked for over the root screen's view, yet the pixel sampled below lies in the
    // tab bar, outside that screen's content: the dimming has to cover the whole window.
    ASSERT_TRUE(AwardHook::showAchivement(root->view(), reply));
    driver->advance(1);
    ASSERT_TRUE(testsupport::repliesHandled());
    auto image = picture("credits_award_popup.png");
    ASSERT_TRUE(image);
    // Dimmed over the tab bar, white on the card, the banner's orange above it.
    const kit::Color tabBarPixel = image->pixel(10, 660);
    // Only an upper limit on red is checked, so the exact strength of the dimming may change.
    EXPECT_LT(tabBarPixel.r, 0.6);
    EXPECT_TRUE(near(image->pixel(60, 360), kit::Color::white()));
    EXPECT_TRUE(driver->sees("领取奖励"));
}

TEST_F(CreditsPictureTest, ATitlesRowWithAPrizeWaiting) {
    auto screen = std::dynamic_pointer_cast<AchievementManagerController>(
        ScreenRouter::make("achievementTitles", "", Value::dict()));
    nav->pushViewController(screen, false);
    // The row can be scrolled to only once the seven titles have arrived.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->modelArray.size() == 7; }));
    // Row 0 of section 1 is brought to the top without animation, so that its bar lies inside the
    // drawn window.
    screen->table->scrollToRow(kit::IndexPath::forRow(0, 1), kit::TableView::ScrollPosition::Top, false);
    driver->advance(1);
    ASSERT_TRUE(testsupport::repliesHandled());
    auto image = picture("credits_titles_prize.png");
    ASSERT_TRUE(image);
    auto cell = std::dynamic_pointer_cast<AchievementCell>(screen->table->cellForRow(kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    // The full yellow bar.
    const kit::Rect bar = cell->progressView->frameInWindow();
    // Sampled 8 points short of the bar's right end, where yellow appears only if the fill reaches
    // almost all the way; a bar at half would show its track here.
    EXPECT_TRUE(near(image->pixel(int(bar.maxX() - 8), int(bar.midY())), kit::Color::rgb(255, 205, 52)));
}

TEST_F(CreditsPictureTest, TheSignInCardOnDayThree) {
    auto card = std::dynamic_pointer_cast<SignInView>(AwardHook::makeSignInCard({0, 0, 300, 323}));
    auto popup = std::make_shared<PopupController>(card);
    popup->showOver(*root->view());
    // Cells count from 0: day 3 lights cell k - 1 = 2, and k - 2 = 1, the day before, goes to the
    // disabling call. The card is filled by hand here, with no sign-in sent.
    const int k = 3;
    card->setExpLabTextWithArr(Value::array({5, 8, 10, 12, 15, 20}));
    card->setExpLabelDisableWithIndex(k - 2);
    card->setExpLabelhHighlightedWithIndex(k - 1);
    card->dayLab()->setText("第3天");
    driver->advance(1);
    auto image = picture("credits_signin_day3.png");
    ASSERT_TRUE(image);
    // A point 4 in from the cell's corner reads its background and keeps clear of the number in
    // the middle.
    const kit::Rect lit = card->viewWithTag(SignInView::kFirstCellTag + 2)->frameInWindow();
    EXPECT_TRUE(near(image->pixel(int(lit.x + 4), int(lit.y + 4)), kit::Color::rgb(247, 89, 88)));
    // Cell 4 stands for day 5, still to come, so it must be neither lit nor greyed.
    const kit::Rect plain = card->viewWithTag(SignInView::kFirstCellTag + 4)->frameInWindow();
    EXPECT_TRUE(near(image->pixel(int(plain.x + 4), int(plain.y + 4)), kit::Color::white()));
}

TEST_F(CreditsPictureTest, TheCoinPage) {
    auto page = std::dynamic_pointer_cast<MyTreasureViewController>(ScreenRouter::make("treasure", "", Value::dict()));
    nav->pushViewController(page, false);
    // The list is filled from a reply, so the test waits for all seven entries before drawing.
    ASSERT_TRUE(driver->waitUntil([&] { return page->dataArray.size() == 7; }));
    driver->advance(1);
    ASSERT_TRUE(testsupport::repliesHandled());
    auto image = picture("credits_coin_page.png");
    ASSERT_TRUE(image);
    // The default tolerance still tells this grey from white: 255 - 245 = 10 steps per channel,
    // more than the 6 allowed. A wider one of 10 or more would let the two checks pass on either
    // colour.
    EXPECT_TRUE(near(image->pixel(200, 380), kit::Color::rgb(245, 245, 245)));
    EXPECT_TRUE(near(image->pixel(200, 110), kit::Color::white()));
    EXPECT_TRUE(driver->sees("+30"));
}

}  // namespace
}  // namespace client::credits_test
