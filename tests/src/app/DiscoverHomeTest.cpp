// The discover tab's frame: its pages and the write button's fade, the
// board tree it keeps stored (a manager's fourth group), the entries in its
// navigation view and the hint after a first post.

#include <gtest/gtest.h>

#include "kit/foundation/Screen.h"
#include "src/forum/CommunityRankHomeController.h"
#include "src/news/SearchViewController.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/session/CommunityFile.h"
#include "src/session/LoginViewController.h"
#include "src/session/TimeRecordFile.h"
#include "tests/src/app/DiscoverTabTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::DiscoverTabTest;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class DiscoverHomeTest : public DiscoverTabTest {};

TEST_F(DiscoverHomeTest, TheSegmentAndThePagerMoveTogether) {
    openTab();
    auto screen = home();
    const double w = kit::Screen::main().width;
    EXPECT_TRUE(driver->sees("推荐"));
    EXPECT_TRUE(driver->sees("最新"));
    EXPECT_TRUE(driver->sees("专区"));
    showPage("专区");
    // Pages lie side by side, each one screen width wide, so an offset of 2 * w is the third page,
    // index 2.
    EXPECT_EQ(screen->scroll->contentOffset().x, 2 * w);
    EXPECT_EQ(screen->scrollPage, 2);
    EXPECT_EQ(screen->distributeBtn->alpha, 0) << "no writing over the zones";
    showPage("推荐");
    EXPECT_EQ(screen->scroll->contentOffset().x, 0);
    EXPECT_EQ(screen->distributeBtn->alpha, 1);

    // Dragged by hand: the button fades out towards the zones; half-way
    // past the latest page is still the latest page.
    struct Case {
        double p;
        double alpha;
        std::int64_t page;
    };
    // p is the offset in page widths. Alpha stays 1 up to page 1 and then falls as 2 - p, so 1.75
    // gives 0.25. The page is the nearest one with an exact half going down: 0.5 gives 0, 0.75
    // gives 1, 1.5 gives 1 and 1.75 gives 2.
    for (const Case& c : {Case{0.5, 1, 0}, Case{0.75, 1, 1}, Case{1.5, 0.5, 1}, Case{1.75, 0.25, 2}}) {
        screen->scroll->setContentOffset({c.p * w, 0});
        // Compared as floats, because a fraction multiplied by the width and turned back may
        // differ in the last bits of a double.
        EXPECT_FLOAT_EQ(float(screen->distributeBtn->alpha), float(c.alpha)) << c.p;
        EXPECT_EQ(screen->scrollPage, c.page) << c.p;
        // The latest list takes scroll-to-top from p = 0.5 on, where scrollPage is still 0, and
        // keeps it at 1.75, where scrollPage is already 2.
        EXPECT_EQ(screen->focusView->discussTable->scrollsToTop, c.p >= 0.5) << c.p;
    }
}

TEST_F(DiscoverHomeTest, TheServersBoardTreeIsStoredFromTheFirstRun) {
    openTab();
    const Value tree = CommunityFile::getCommunityPlate();
    ASSERT_EQ(tree.size(), 3u) << "a user who manages nothing gets three groups";
    // The stored tree starts at the groups, without the root entry that heads a reply; each group
    // holds its boards under "tags".
    EXPECT_EQ(tree.at(0)["tag"], Value("话题"));
    EXPECT_EQ(tree.at(0)["id"].integerValue(), 100);
    EXPECT_EQ(tree.at(0)["tags"].at(0)["tag"], Value("新车资讯"));
    EXPECT_EQ(home()->plateView->totalData.size(), 3u);
    showPage("专区");
    EXPECT_TRUE(driver->sees("话题"));

    // An error reply, or a root alone, leaves the tree as it is.
    const auto tags = backend::Operation("QA_platform", 24, 11);
    // Each reply breaks one condition: the first has a board but status 0, the second has status 1
    // but nothing besides the root. The whole tree is compared, so a lost board inside a group
    // would show as well.
    for (const Value& reply :
         {Value{{"result", Value{{"status", 0}}}, {"postTags", Value::array({Value{{"tag", "根"}}, Value{{"tag", "A"}}})}},
          Value{{"result", Value{{"status", 1}}}, {"postTags", Value::array({Value{{"tag", "根"}}})}}}) {
        backend().script(tags, reply);
        home()->getCommunityTags();
        waitForReplies();
        EXPECT_EQ(CommunityFile::getCommunityPlate(), tree);
    }
}

TEST_F(DiscoverHomeTest, AManagersTreeHasAFourthGroupAskedForUntilItArrives) {
    // The second argument signs the user in as a manager, which the role check below relies on.
    signIn("10086", true);
    // The answers miss the managers' group at first.
    const auto tags = backend::Operation("QA_platform", 24, 11);
    // tagLeft and tagRight describe the nesting: the root spans 0 to 7, and the groups 1-2, 3-4
    // and 5-6 lie inside it side by side, with no room for boards of their own.
    backend().script(tags,
                     Value{{"result", Value{{"status", 1}}},
                           {"postTags", Value::array({Value{{"tag", "根"}, {"tagLeft", 0}, {"tagRight", 7}},
                                                      Value{{"tag", "话题"}, {"id", 100}, {"tagLeft", 1}, {"tagRight", 2}},
                                                      Value{{"tag", "车系"}, {"id", 200}, {"tagLeft", 3}, {"tagRight", 4}},
                                                      Value{{"tag", "地区"}, {"id", 300}, {"tagLeft", 5}, {"tagRight", 6}}})}},
                     backend::Times::Always);
    openTab();
    auto screen = home();
    ASSERT_EQ(screen->plateView->totalData.size(), 3u);
    // Coming back to the tab asks again; the stand-in now answers all four.
    backend().clearScripts();
    // Counts the tree requests with flag 0 and skips other uses of the same operation. The role is
    // checked on each call, so every count also covers the requests sent before it.
    const auto treeRequests = [&] {
        std::size_t n = 0;
        for (const Value& r : received(24, 11)) {
            if (r["flag"].integerValue() != 0) continue;
            EXPECT_EQ(r["role"].integerValue(), 1) << "a manager asks for the managers' groups";
            ++n;
        }
        return n;
    };
    // Opening the tab has already sent requests, so the test compares against this count instead
    // of a fixed number.
    const std::size_t asked = treeRequests();
    app->tabBar->userSelectTab(0);
    driver->advance(0.5);
    app->tabBar->userSelectTab(1);
    driver->advance(0.5);
    waitForReplies();
    driver->settle();
    EXPECT_EQ(treeRequests(), asked + 1);
    EXPECT_EQ(screen->plateView->totalData.size(), 4u);
    EXPECT_EQ(CommunityFile::getCommunityPlate().size(), 4u);
    // Taken once the fourth group is stored; the same round trip between the tabs must now add
    // nothing.
    const std::size_t settled = treeRequests();
    app->tabBar->userSelectTab(0);
    driver->advance(0.5);
    app->tabBar->userSelectTab(1);
    driver->advance(0.5);
    waitForReplies();
    EXPECT_EQ(treeRequests(), settled) << "four groups: nothing more to ask";
}

// The zones page's A-Z strip stands in the part below the group row once the
// brands have come, so a group's drop-down of boards leaves its letters clear.
TEST_F(DiscoverHomeTest, TheZonesLetterStripStaysBelowTheGroupRowOnceTheBrandsCome) {
    openTab();
    showPage("专区");
    ASSERT_TRUE(driver->tap("车系"));
    waitForReplies();
    driver->settle();
    auto zones = home()->plateView;
    auto rail = zones->carPlate->carbrand->carTableView;
    const auto& letters = rail->tableViewIndex->letterLabels();
    // With no labels the loop at the end would pass without comparing anything.
    ASSERT_GT(letters.size(), 10u) << "the stand-in's brands have loaded";
    const double H = zones->frame().height;
    // The strip is centred in what remains under the top 90 points. For H = 490 that part is 400
    // high, so the centre is at 200 + 90 = 290.
    EXPECT_EQ(rail->tableViewIndex->center(), (kit::Point{zones->frame().width - 17.5, (H - 90) / 2 + 90}));
    ASSERT_FALSE(zones->tagCollection->hidden);
    // Window coordinates are used for both sides, since plain frames are relative to each view's
    // own parent.
    const double boardsEnd = zones->tagCollection->frameInWindow().maxY();
    for (const auto& letter : letters) {
        EXPECT_GE(letter->frameInWindow().y, boardsEnd) << letter->text() << " under the boards";
    }
}

TEST_F(DiscoverHomeTest, SearchAndTheHallOfFameOpenTheirScreens) {
    openTab();
    auto screen = home();
    ASSERT_TRUE(driver->tap(screen->searchBtn));
    driver->settle();
    auto search = std::dynamic_pointer_cast<SearchViewController>(tabNav()->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchType, 2) << "the posts' search";
    // Popped without animation so that the home screen's next button is there to tap.
    tabNav()->popToRootViewController(false);
    driver->settle();

    ASSERT_TRUE(driver->tap(screen->rankBtn));
    driver->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<CommunityRankHomeController>(tabNav()->topViewController()));
    tabNav()->popToRootViewController(false);
    driver->settle();
}

TEST_F(DiscoverHomeTest, WritingNeedsALoginAndAFirstPostFromTheFirstPageGetsTheHintOnce) {
    openTab();
    auto screen = home();
    ASSERT_TRUE(driver->tap(screen->distributeBtn));
    driver->settle();
    EXPECT_TRUE(driver->visibleController<LoginViewController>());
    // The login screen is closed without being used; signIn() below sets the user directly.
    screen->dismissViewController(false);
    driver->settle();

    signIn("10086");
    ASSERT_TRUE(driver->tap(screen->distributeBtn));
    driver->settle();
    auto composer = driver->visibleController<DiscussDistributeController>();
    ASSERT_TRUE(composer);
    // The home screen keeps the composer it opened in distributeController.
    EXPECT_EQ(composer, screen->distributeController);
    tabNav()->popToRootViewController(false);
    driver->settle();

    // A post sent from the latest page: no hint.
    showPage("最新");
    // Called directly, in place of sending a post. This call from the latest page must not use up
    // the hint, which still has to appear from the first page below.
    screen->postSuccussSubmit();
    EXPECT_FALSE(driver->seesContaining("发帖成功"));
    showPage("推荐");
    screen->postSuccussSubmit();
    screen->postSuccussSubmit();
    EXPECT_TRUE(driver->sees(HotViewController::kBubbleText));
    // Two submissions in a row still show a single bubble.
    EXPECT_EQ(driver->findAll(kit::testing::Query::text(HotViewController::kBubbleText)).size(), 1u);
    // The bubble is up after 6.5 seconds and gone after 7.5, so it closes by itself somewhere
    // between.
    driver->advance(6.5);
    EXPECT_TRUE(driver->sees(HotViewController::kBubbleText));
    driver->advance(1);
    EXPECT_FALSE(driver->sees(HotViewController::kBubbleText));
    // The record now says the hint was shown, which is why the next submission stays silent even
    // on the first page.
    EXPECT_FALSE(TimeRecordFile::showRecommentPostWriteNotice());
    screen->postSuccussSubmit();
    EXPECT_FALSE(driver->sees(HotViewController::kBubbleText));
}

}  // namespace
}  // namespace client
