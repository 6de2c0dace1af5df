// The message centre against the stand-in: three lists, dots, counters,
// paging, failures and what a tapped notice opens.
#include <cstdlib>

#include "kit/render/Render.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsGalleryController.h"
#include "src/posts/DiscussDetailController.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/user/MessageCentreTest.h"

namespace client::user_test {
namespace {

TEST_F(MessageCentreTest, OpensOnThreeListsWithTheCommunityDotAndClearsTheCounters) {
    // The first of the three stored counts lights the community dot and the second the system dot.
    // The third, 5 here, lights neither of them.
    counters("2,0,5");
    open();
    EXPECT_TRUE(driver->sees("通知中心"));
    EXPECT_EQ(centre->segment->titleArray(), (std::vector<std::string>{"导购通知", "社区通知", "系统通知"}));
    EXPECT_TRUE(dotShown(centre->communityUnreadView));
    // The dot sits 15 points beyond two thirds of its title's column: 1/3 + 2/9 is 5/9 of the
    // width, and for the third column 2/3 + 2/9 is 8/9. On a width of 375 that puts the two dots
    // at about 223 and 348.
    EXPECT_EQ(centre->communityUnreadView->frame(), (kit::Rect{width() * 5 / 9 + 15, 69, 10, 10}));
    // With a count of zero the dot's view is not made at all, so code that uses it must allow for
    // null.
    EXPECT_FALSE(centre->systemUnreadView);
    EXPECT_EQ(storedCounters(), "0,0,0");
    // All three first pages were asked for at once.
    EXPECT_EQ(centre->newsView->rows().size(), 8U);
    EXPECT_EQ(centre->notiView->rows().size(), 20U);
    EXPECT_EQ(centre->systemNoti->rows().size(), 10U);
    // Pages are counted from 1. Op 9 brings the post replies and op 16 the system notices.
    EXPECT_EQ(noticeRequests(9).at(0)["pageid"].integerValue(), 1);
    EXPECT_EQ(requestsOf("vantrel_news", 4).at(0)["ctype"].integerValue(), 3);
    // A count that came while the screen was open is cleared again on leaving.
    counters("0,3,0");
    nav->popViewController(false);
    driver->advance(0.5);
    EXPECT_EQ(storedCounters(), "0,0,0");
}

// Each account reads the replies to its own article comments: the demo
// account's quote 老司机阿杰's comments, 山路慢行's quote 山路慢行's.
TEST_F(MessageCentreTest, EachAccountReadsTheRepliesToItsOwnComments) {
    struct Reader {
        std::string uid, nickname, other;
        std::size_t notices;
    };
    // The two accounts quote each other's names, so a list loaded for the wrong one fails both on
    // its count and on its names.
    for (const Reader& reader : {Reader{"10086", "老司机阿杰", "山路慢行", 8}, Reader{"10089", "山路慢行", "老司机阿杰", 3}}) {
        SCOPED_TRACE(reader.uid);
        // Changes the signed-in user directly in the stored record. It has to come before open(),
        // since the lists ask for their first page on opening and send the uid of that moment.
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", reader.uid}, {"nickname", reader.nickname}}}});
        const std::size_t asked = requestsOf("vantrel_news", 4).size();
        open();
        ASSERT_EQ(requestsOf("vantrel_news", 4).size(), asked + 1);
        EXPECT_EQ(requestsOf("vantrel_news", 4).back()["phead"]["uid"].stringValue(), reader.uid);
        ASSERT_EQ(centre->newsView->rows().size(), reader.notices);
        for (const kit::Value& row : centre->newsView->rows().arr()) {
            EXPECT_EQ(row["refNickname"].stringValue(), reader.nickname) << row["content"].stringValue();
        }
        // What the list shows: quotes of the reader's comments, never another's.
        EXPECT_TRUE(driver->seesContaining("楼 " + reader.nickname + ": ")) << driver->tree();
        EXPECT_FALSE(driver->seesContaining("楼 " + reader.other + ": ")) << driver->tree();
        // Has no part in the result: when the variable names a directory, a picture of each
        // reader's list is written there at scale 2.
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            driver->settle();
            if (auto image = kit::render::renderWindow(*driver->window(), 2)) {
                kit::render::writePng(*image, std::string(dir) + "/message-centre-" + reader.uid + ".png");
            }
        }
        nav->popViewController(false);
        driver->advance(0.5);
        // Lets go of the closed screen, so the second reader's checks cannot run against the first
        // reader's lists.
        centre.reset();
    }
}

TEST_F(MessageCentreTest, PushesLightDotsThatATapOrASwipeTakesAwayForGood) {
    counters("0,0,0");
    open();
    EXPECT_FALSE(centre->communityUnreadView);
    // A push type that belongs to neither tab must leave both dots off. Type 6 is for the
    // community tab and type 8 for the system tab.
    push(1001);
    EXPECT_FALSE(centre->communityUnreadView);
    EXPECT_FALSE(centre->systemUnreadView);
    push(6);
    push(8);
    EXPECT_TRUE(dotShown(centre->communityUnreadView));
    EXPECT_TRUE(dotShown(centre->systemUnreadView));
    EXPECT_EQ(centre->systemUnreadView->frame().x, width() * 8 / 9 + 15);

    // The third title: the pager jumps there without passing the middle.
    centre->segment->clickEvent(*centre->segment->titleButton(2));
    // The offset is already two widths, with no animation in between. The community dot therefore
    // stays, as its page was never shown.
    EXPECT_EQ(centre->scroll->contentOffset().x, width() * 2);
    EXPECT_FALSE(dotShown(centre->systemUnreadView));
    EXPECT_TRUE(dotShown(centre->communityUnreadView));
    // Once a tab has been looked at, a later push does not light its dot again while this screen
    // lives.
    push(8);
    EXPECT_FALSE(dotShown(centre->systemUnreadView));

    // A swipe back over the middle page takes the community dot.
    ASSERT_TRUE(driver->drag(centre->scroll, {width() * 1.2, 0}));
    // The drag starts at two widths and moves back 1.2, which brings the middle page into view.
    driver->advance(0.5);
    EXPECT_FALSE(dotShown(centre->communityUnreadView));
    push(6);
    EXPECT_FALSE(dotShown(centre->communityUnreadView));
}

TEST_F(MessageCentreTest, ASwipeToTheSystemTabRemovesBothDots) {
    counters("1,1,0");
    open();
    ASSERT_TRUE(dotShown(centre->communityUnreadView));
    ASSERT_TRUE(dotShown(centre->systemUnreadView));
    // Two offsets, as a swipe would pass through them: the first takes the community dot and the
    // second the system dot. A single jump to the end would leave the middle one lit.
    centre->scroll->setContentOffset({width(), 0});
    centre->scroll->setContentOffset({width() * 2, 0});
    EXPECT_FALSE(dotShown(centre->communityUnreadView));
    EXPECT_FALSE(dotShown(centre->systemUnreadView));
    push(8);
    EXPECT_FALSE(dotShown(centre->systemUnreadView));
}

// A finger that carries the pager past the middle of a page and back, without
// letting go, has shown the next page's title: its dot goes even though the
// pager comes to rest where it started. Short of the middle, it stays.
TEST_F(MessageCentreTest, ADragPastTheMiddleAndBackTakesTheNextTabsDot) {
    // The title changes when the pager is more than half a page away, so 0.4 and 0.6 lie on either
    // side of the limit. From page 1, a reach of 0.6 carries the pager to 1.6, nearer to page 2,
    // and the system dot goes. The community dot is gone in both rows that start on page 1,
    // because getting there has already taken it.
    const struct {
        int from;        // the page the drag starts on
        double reach;    // how far the finger carries the pager, in pages
        bool community;  // the community dot still shows afterwards
        bool system;     // the system dot still shows afterwards
    } drags[] = {{0, 0.4, true, true}, {0, 0.6, false, true}, {1, 0.4, false, true}, {1, 0.6, false, false}};
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << "from page " << d.from << " by " << d.reach);
        counters("1,1,0");
        open();
        ASSERT_TRUE(dotShown(centre->communityUnreadView));
        ASSERT_TRUE(dotShown(centre->systemUnreadView));
        // The second page is reached by a drag short of its own middle.
        if (d.from == 1) {
            ASSERT_TRUE(driver->drag(centre->scroll, {-width(), 0}));
            driver->advance(0.5);
            ASSERT_EQ(centre->scroll->contentOffset().x, width());
            ASSERT_FALSE(dotShown(centre->communityUnreadView));
            // Makes sure that the way to page 1 did not use up the dot the rest of the row is
            // about.
            ASSERT_TRUE(dotShown(centre->systemUnreadView));
        }
        const double start = centre->scroll->contentOffset().x;
        ASSERT_TRUE(driver->fingerDown({width() / 2, 400})) << driver->lastError();
        // Four equal moves, so the pager passes through the offsets in between as under a real
        // finger. On a width of 375 and a reach of 0.6, each move is 56.25 points.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver->fingerMove({-width() * d.reach / 4, 0}));
        // While the finger is down the pager follows it exactly and does not snap to a page.
        EXPECT_DOUBLE_EQ(centre->scroll->contentOffset().x, start + width() * d.reach);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver->fingerMove({width() * d.reach / 4, 0}));
        ASSERT_TRUE(driver->fingerLift());
        driver->advance(0.5);
        EXPECT_EQ(centre->scroll->contentOffset().x, start) << "back on the page it started from";
        EXPECT_EQ(dotShown(centre->communityUnreadView), d.community);
        EXPECT_EQ(dotShown(centre->systemUnreadView), d.system);
        nav->popViewController(false);
        driver->advance(0.5);
    }
}

TEST_F(MessageCentreTest, LoadMoreAppendsTheLastShortPageAndEndsPaging) {
    open();
    auto& list = *centre->notiView;
    // A first page of 20 rows is long enough for more to follow, so the footer must still offer
    // it.
    EXPECT_NE(list.footer->state(), TugloadComponent::NoMoreData);
    more(list);
    EXPECT_EQ(list.page, 2);
    // The second page adds 4 rows to the 20. That is short enough to end the paging.
    EXPECT_EQ(list.rows().size(), 24U);
    EXPECT_EQ(noticeRequests(9).back()["pageid"].integerValue(), 2);
    EXPECT_EQ(list.footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(MessageCentreTest, FourteenRowsEndPagingAndFifteenDoNot) {
    // The two counts on either side of the limit: fewer than 15 rows in a reply are taken as the
    // last page, and 15 leave the paging open.
    for (int n : {14, 15}) {
        kit::Value rows = kit::Value::array();
        for (int i = 0; i < n; ++i) {
            rows.push(kit::Value{{"content", "通知" + std::to_string(i)}, {"type", 5}, {"time", 0}, {"target", 0}});
        }
        backend().script({"QA_platform", 24, 16},
                         kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"sysNotice", rows}});
        open();
        EXPECT_EQ(centre->systemNoti->rows().size(), std::size_t(n));
        EXPECT_EQ(centre->systemNoti->footer->state() == TugloadComponent::NoMoreData, n == 14) << n;
        nav->popViewController(false);
        driver->advance(0.5);
    }
}

TEST_F(MessageCentreTest, AFailedFirstLoadShowsTheFailedStateWhoseTapReloads) {
    // The fault strikes once, so the load started by the tap is answered normally.
    backend().injectFault({"QA_platform", 24, 16}, backend::Fault::http500(), backend::Times::Once);
    open();
    auto& list = *centre->systemNoti;
    ASSERT_TRUE(list.noDataView);
    EXPECT_FALSE(list.noDataView->hidden);
    EXPECT_EQ(list.noDataView->textLabel->text(), "当前网络不可用，请检查");
    // The system list is the third page and must be on the screen before its placeholder can be
    // tapped.
    centre->scroll->setContentOffset({width() * 2, 0});
    ASSERT_TRUE(driver->tap(list.noDataView));
    ASSERT_TRUE(driver->waitUntil([&] { return list.rows().size() == 10; }));
    EXPECT_EQ(list.rows().size(), 10U);
    // The placeholder is hidden and kept, not removed, so its pointer stays good after the reload.
    EXPECT_TRUE(list.noDataView->hidden);
}

TEST_F(MessageCentreTest, AnEmptyFirstPageShowsEachListsEmptyText) {
    const kit::Value ok{{"status", 1}, {"reason", ""}};
    backend().script({"QA_platform", 24, 9}, kit::Value{{"result", ok}, {"postFollowTipDetail", kit::Value::array()}});
    // Not an array: a list that never had rows takes it as empty.
    backend().script({"QA_platform", 24, 16}, kit::Value{{"result", ok}, {"sysNotice", "none"}});
    backend().script({"vantrel_news", 4}, kit::Value{{"result", ok}, {"comments", kit::Value::array()}});
    open();
    EXPECT_EQ(centre->notiView->noDataView->textLabel->text(), "暂时还没有消息噢～");
    EXPECT_EQ(centre->systemNoti->noDataView->textLabel->text(), "暂时还没有消息噢～");
    EXPECT_EQ(centre->newsView->noDataView->textLabel->text(), "暂时还没有资讯回复消息噢～");
    for (NoticeListView* list : lists()) {
        EXPECT_FALSE(list->noDataView->hidden);
        // An empty list is not a failed one, so freshLabel must be missing or hidden here.
        EXPECT_FALSE(list->noDataView->freshLabel && !list->noDataView->freshLabel->hidden);
    }
}

// Server errors, replies without rows and failed requests leave a filled list
// as it was, and a load-more that brought nothing asks for the same page again.
TEST_F(MessageCentreTest, NothingWipesAFilledListOrSkipsAPage) {
    open();
    auto& list = *centre->notiView;
    ASSERT_EQ(list.rows().size(), 20U);
    // Four ways to bring nothing: two error statuses, a good status with no list in the reply, and
    // an HTTP failure. Each is tried on a pull and on a load-more, since the first could wipe the
    // rows and the second could move the page on.
    const std::vector<std::function<void()>> troubles = {
        [&] { backend().injectFault({"QA_platform", 24, 9}, backend::Fault::resultStatus(-1), backend::Times::Once); },
        [&] { backend().injectFault({"QA_platform", 24, 9}, backend::Fault::resultStatus(-2), backend::Times::Once); },
        [&] { backend().script({"QA_platform", 24, 9}, kit::Value{{"result", {{"status", 1}}}}); },
        [&] { backend().injectFault({"QA_platform", 24, 9}, backend::Fault::http500(), backend::Times::Once); },
    };
    for (std::size_t i = 0; i < troubles.size(); ++i) {
        troubles[i]();
        pull(list);
        EXPECT_EQ(list.rows().size(), 20U) << i;
        EXPECT_TRUE(!list.noDataView || list.noDataView->hidden) << i;
        // What is left of a script is cleared and the trouble set up again, so the load-more meets
        // it anew and the next trouble does not inherit it.
        backend().clearScripts();
        troubles[i]();
        more(list);
        EXPECT_EQ(list.rows().size(), 20U) << i;
        EXPECT_EQ(list.page, 1) << i;
        backend().clearScripts();
    }
    // After four failed attempts the next good request is still for page 2, and its 4 rows follow
    // the first 20.
    more(list);
    EXPECT_EQ(noticeRequests(9).back()["pageid"].integerValue(), 2);
    EXPECT_EQ(list.rows().size(), 24U);
}

TEST_F(MessageCentreTest, BecomingActiveReloadsThePostRepliesFromPageOne) {
    open();
    auto& list = *centre->notiView;
    more(list);
    ASSERT_EQ(list.rows().size(), 24U);
    kit::NotificationCenter::defaultCenter().post(kit::Application::didBecomeActiveNotification);
    // The third request is the reload, after the opening and the load-more. The wait also needs 20
    // rows, so it ends when the reply has replaced the 24 and not merely when the request has
    // gone.
    ASSERT_TRUE(driver->waitUntil([&] { return noticeRequests(9).size() == 3 && list.rows().size() == 20; }));
    EXPECT_EQ(noticeRequests(9).back()["pageid"].integerValue(), 1);
    EXPECT_EQ(list.page, 1);
    EXPECT_EQ(list.rows().size(), 20U);
}

// ---- What a tapped notice opens ----

struct Opened {
    // Left empty when the tap opened nothing.
    std::string target;
    kit::Value data;
};

class MessageCentreRoutingTest : public MessageCentreTest {
protected:
    // Brings the list's page into view, selects the row and describes whatever screen came on top.
    // It then returns to the message centre, so several taps can follow each other in one test.
    // The description is copied before the pop, as the opened screen may not outlive it.
    Opened tapRow(NoticeListView& list, int section, int row = 0) {
        const auto before = top();
        centre->scroll->setContentOffset({list.frame().x, 0});
        EXPECT_TRUE(driver->selectRow(list.table, {section, row})) << driver->lastError();
        driver->advance(0.5);
        if (top() == before) return {};
        Opened opened;
        // Three kinds of result: a routed placeholder gives its target and data, a post screen is
        // turned into the target "post" with its ids, and another screen gives just its class
        // name.
        if (auto placeholder = std::dynamic_pointer_cast<RoutedScreen>(top())) {
            opened = {placeholder->target, placeholder->data};
        } else if (auto post = std::dynamic_pointer_cast<DiscussDetailController>(top())) {
            opened = {"post", kit::Value{{"postID", post->postID}, {"index", post->index}, {"postUID", post->postUID}}};
        } else {
            opened = {std::string(top()->className()), kit::Value()};
        }
        nav->popToViewController(centre, false);
        driver->advance(0.5);
        return opened;
    }
};

TEST_F(MessageCentreRoutingTest, SystemNoticesOpenByTheirType) {
    open();
    centre->scroll->setContentOffset({width() * 2, 0});
    auto& list = *centre->systemNoti;
    // The fixture's notices in order: types 1, 2, 0, 3, 4, 6, 7, 10, 5, 8.
    Opened board = tapRow(list, 0);
    EXPECT_EQ(board.target, "carPlate");
    EXPECT_EQ(board.data["tagID"].integerValue(), 102);
    EXPECT_EQ(board.data["platename"].stringValue(), "用车养车");
    // Types 2 and 0 open a board too; a quoted name of two characters gives an empty name.
    for (int section : {1, 2}) {
        // Two notice types lead to the same kind of screen and the same board, 103, and differ
        // only in the name taken from their text.
        Opened other = tapRow(list, section);
        EXPECT_EQ(other.target, "carPlate") << section;
        EXPECT_EQ(other.data["tagID"].integerValue(), 103) << section;
        EXPECT_EQ(other.data["platename"].stringValue(), section == 1 ? "" : "自驾游记") << section;
    }
    // These sections hold types 3, 4, 6 and 7. Each opens a post at index 0 with the signed-in
    // user's own uid as its author.
    for (int section : {3, 4, 5, 6}) {
        Opened post = tapRow(list, section);
        EXPECT_EQ(post.target, "post") << section;
        EXPECT_EQ(post.data["postUID"].stringValue(), "10086");
        EXPECT_EQ(post.data["index"].integerValue(), 0);
    }
    EXPECT_EQ(tapRow(list, 3).data["postID"].integerValue(), 6001);
    EXPECT_EQ(tapRow(list, 7).target, "creditMall");
    // Types 5 and 8, in the last two sections, are only there to be read and open nothing.
    EXPECT_TRUE(tapRow(list, 8).target.empty());
    EXPECT_TRUE(tapRow(list, 9).target.empty());
}

TEST_F(MessageCentreRoutingTest, APostNoticeForAUserWithoutANicknameSaysThePostIsGone) {
    // The same notice opens a post in the test above, so the empty nickname is what makes the
    // difference. The record must change before the screen is opened.
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "10086"}, {"nickname", ""}}}});
    open();
    EXPECT_TRUE(tapRow(*centre->systemNoti, 3).target.empty());
    ASSERT_FALSE(kit::ProgressHUD::history().empty());
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:此贴已被删除");
}

TEST_F(MessageCentreRoutingTest, ArticleRepliesOpenTheArticleOrTheGalleryFromEitherRow) {
    open();
    auto& list = *centre->newsView;
    // Each notice is a section of two rows, the reply and what it quotes, and both must lead to
    // the same place.
    for (int row : {0, 1}) {
        Opened article = tapRow(list, 0, row);
        EXPECT_EQ(article.target, "article");
        EXPECT_EQ(article.data["newsInfo"]["id"].integerValue(), 13900);
        EXPECT_EQ(article.data["newsType"].integerValue(), 1);
    }

    // The picture article's row opens its gallery through the news side's own
    // opener, from the record: it carries the article's photos, so nothing
    // is fetched.
    registerImageNewsScreens();
    // The picture article is looked for by its aid and not by a fixed position, so a change in the
    // order of the seeded notices does no harm. The check after the loop stops the test if it is
    // absent.
    int picture = 0;
    while (picture < int(list.rows().size()) && list.rows().at(std::size_t(picture))["aid"].integerValue() != 13903) {
        ++picture;
    }
    ASSERT_LT(picture, int(list.rows().size()));
    centre->scroll->setContentOffset({list.frame().x, 0});
    ASSERT_TRUE(driver->selectRow(list.table, {picture, 1})) << driver->lastError();
    ASSERT_TRUE(until([&] { return driver->visibleController<NewsGalleryController>() != nullptr; }));
    auto gallery = driver->visibleController<NewsGalleryController>();
    EXPECT_EQ(gallery->articleID, 13903);
    EXPECT_FALSE(gallery->photos().empty());
    // Collects the article ids and not just a count, so a failure names what was fetched.
    std::vector<std::int64_t> fetched;
    for (const auto& r : backend().requests()) {
        if (r.prefix == "vantrel_news" && r.funid == 2) fetched.push_back(r.data["aid"].integerValue());
    }
    EXPECT_EQ(fetched, std::vector<std::int64_t>{});
}

TEST_F(MessageCentreRoutingTest, PostRepliesOpenTheRepliedFloorUnderItsAuthorsName) {
    open();
    auto& list = *centre->notiView;
    for (int row : {0, 1}) {
        Opened post = tapRow(list, 2, row);
        EXPECT_EQ(post.target, "post");
        EXPECT_EQ(post.data["postID"].integerValue(), 6006);
        // The index is the replied floor, unlike the system notices, which open a post at 0.
        EXPECT_EQ(post.data["index"].integerValue(), 3);
        EXPECT_EQ(post.data["postUID"].stringValue(), "10133");
    }
    // Not done through tapRow(), which would close the post again before its title could be looked
    // for on the screen.
    centre->scroll->setContentOffset({width(), 0});
    ASSERT_TRUE(driver->selectRow(list.table, {2, 0}));
    driver->advance(0.5);
    EXPECT_TRUE(driver->sees("技师王师傅的主题"));
}

}  // namespace
}  // namespace client::user_test
