// The recommended posts list driven as the community home drives it, against
// the stand-in's recommended pages: sections and heights, the cards and
// featured rows, paging, the taps it passes on, its empty and failed states
// and the cached first page it starts from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextMetrics.h"
#include "src/forum/PostRecommendView.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussTopCell.h"
#include "src/posts/PostRecommendCell.h"
#include "src/session/CommunityFile.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace post_recommend_test {

// Names the request that a fault is injected into; 24 and 21 are the same numbers pagesAsked()
// filters on.
const backend::Operation kRecommended{"QA_platform", 24, 21};

// Makes n plain text posts with ids counting up from firstId, while names count from 0: entries(2,
// 300) gives ids 300 and 301 by 车友0 and 车友1. Lists with different first ids therefore differ in
// ids but share names.
kit::Value entries(std::size_t n, std::int64_t firstId) {
    kit::Value list = kit::Value::array();
    for (std::size_t i = 0; i < n; ++i) {
        list.push(kit::Value{{"id", firstId + std::int64_t(i)}, {"topic", "帖子" + std::to_string(i)},
                             {"content", "短文"}, {"nickname", "车友" + std::to_string(i)}});
    }
    return list;
}

// The community home as far as this list needs it: pages asked for and
// handed over, failures answered from the cache, and what was tapped.
class Home : public kit::ViewController, public HotViewDelegate, public CommunityTagDelegate {
public:
    // Must be set before the view loads, because viewDidLoad hands it to the list's initializer.
    bool cache = false;
    std::shared_ptr<PostRecommendView> list;
    // One line of text per delegate call, oldest first; tests compare these lines literally, so
    // their format matters.
    std::vector<std::string> told;

    void viewDidLoad() override {
        const kit::Screen& screen = kit::Screen::main();
        // A screen 667 high leaves 554 for the list, the same height that bare() uses.
        list = PostRecommendView::initWithFrame({0, 0, screen.width, screen.height - 113}, cache, true);
        auto self = std::static_pointer_cast<Home>(shared_from_this());
        list->delegate = std::static_pointer_cast<HotViewDelegate>(self);
        list->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self);
        view()->addSubview(list);
    }
    // Requests whatever page the list stands on. Home never changes that number: the list sets it
    // before it calls its delegate, and the tests rely on that for both paging and refreshing. The
    // handlers hold Home weakly, so a reply that arrives after a test has dropped it does nothing.
    void ask() {
        std::weak_ptr<Home> weak = std::static_pointer_cast<Home>(shared_from_this());
        WebService::getRecommendPostsWithPageid(
            list->page,
            [weak](kit::Value reply, kit::Value) {
                auto self = weak.lock();
                if (!self || reply["result"]["status"].integerValue() != 1) return;
                auto& l = *self->list;
                l.header->endRefreshing();
                const kit::Value& cards = reply["postRecommendDetail"];
                // A page of 14 cards or fewer counts as the last one, so 15 cards keep the footer
                // ready for more and 7 end paging.
                if (cards.size() <= 14) {
                    l.footer->endRefreshingWithNoMoreData();
                } else {
                    l.footer->endRefreshing();
                }
                // The first page replaces featured rows and cards alike. Later pages only append
                // cards, which is why the featured rows survive paging.
                if (l.page < 2) {
                    l.topArray = reply["postDetail"];
                    l.dataArray = cards;
                    if (cards.empty()) l.noNetworkWithtype(PostRecommendView::kNoPosts);
                } else {
                    for (const kit::Value& c : cards.arr()) l.dataArray.push(c);
                }
                l.showDiscussViewWithAnimate(l.page == 1);
            },
            [weak](const kit::HttpError&) {
                auto self = weak.lock();
                if (!self) return;
                auto& l = *self->list;
                l.header->endRefreshing();
                l.footer->endRefreshing();
                l.loadMoreFailed();
                // With at most 14 cards the list holds less than a full page, so the cache is
                // loaded. A list of 15 or more keeps the pages it already has.
                if (l.dataArray.size() <= 14) l.getCacheData();
                l.showDiscussViewWithAnimate(false);
                // Checked after the cache was tried, so cached cards keep the failed state away.
                if (l.dataArray.empty()) l.noNetworkWithtype(PostRecommendView::kFailed);
            });
    }
    // The call is noted before the request goes out. Refreshing and loading more can share ask()
    // because the list has already chosen the page.
    void dropViewDidBeginRefreshingView(std::int64_t type, kit::View&) override {
        told.push_back("refresh " + std::to_string(type));
        ask();
    }
    void loadMoreDataView(std::int64_t type, kit::View&) override {
        told.push_back("more " + std::to_string(type));
        ask();
    }
    // Ids, name and title are joined by spaces, and " fine" is added only when the flag is set, so
    // an exact match without it also proves the flag was false.
    void pushToDiscussDetail(std::int32_t postID, const std::string& name, std::int32_t, const std::string& uid,
                             const std::string& title, const std::string&, bool fine) override {
        told.push_back("post " + std::to_string(postID) + " " + name + " " + uid + " " + title + (fine ? " fine" : ""));
    }
    void topicPushWithID(std::int64_t topicID, const std::string& title) override {
        told.push_back("topic " + std::to_string(topicID) + "[" + title + "]");
    }
    void selectTag(std::int64_t id, const std::string& name) override {
        told.push_back("board " + std::to_string(id) + " " + name);
    }
};

class PostRecommendViewTest : public testsupport::ClientTest {
protected:
    // The driver is released before the screen it drives, and both before the base class cleans
    // up.
    void TearDown() override {
        driver.reset();
        home.reset();
        ClientTest::TearDown();
    }
    void open(bool cache = false) {
        home = std::make_shared<Home>();
        // Set before the driver is made, since that puts Home in a window and loads its view.
        home->cache = cache;
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::NavigationController>(home),
                                                        kit::Size{375, 667});
        settle();
    }
    // The first half second lets delayed work send its request; without it the wait could find
    // nothing in flight and return too early. The last second lets animations and the handling of
    // the answer finish.
    void settle() {
        driver->advance(0.5);
        driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->advance(1);
    }
    // Page numbers in the order they were requested, repeats included, so a test sees both which
    // pages were asked for and how often.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 24 && r.opType() == 21) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    // A list on its own, without refresh controls, holding these rows.
    static std::shared_ptr<PostRecommendView> bare(const kit::Value& featured, const kit::Value& cards) {
        // Nothing is requested for this list: the rows are put straight into its arrays, and it
        // has no delegate, so it suits pure layout checks.
        auto view = PostRecommendView::initWithFrame({0, 0, 375, 554}, false, false);
        view->topArray = featured;
        view->dataArray = cards;
        view->showDiscussViewWithAnimate(true);
        return view;
    }
    std::shared_ptr<Home> home;
    std::unique_ptr<kit::testing::Driver> driver;
};

// Section 0 holds the featured rows and exists even when there are none; every card then has a
// section of its own with one row. Three featured rows and 10 cards make 1 + 10 = 11 sections.
TEST_F(PostRecommendViewTest, SectionsAndHeaderHeights) {
    struct Row {
        std::size_t featured, cards;
        int sections, featuredRows;
        std::vector<double> headers;  // sections 0, 1, 2 ... as far as they exist
    };
    // Section 0 has a header of 9 with featured rows and almost none without. The first card's
    // header is 40, for the heading above the cards, and later cards get 9.
    const std::vector<Row> rows = {
        {3, 10, 11, 3, {9, 40, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {0, 2, 3, 0, {0.0001, 40, 9}},
        {2, 0, 1, 2, {9}},
        {0, 0, 1, 0, {0.0001}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.featured) + " featured, " + std::to_string(r.cards) + " cards");
        auto view = bare(entries(r.featured, 100), entries(r.cards, 200));
        auto& table = *view->discussTable;
        ASSERT_EQ(table.numberOfSections(), r.sections);
        EXPECT_EQ(table.numberOfRows(0), r.featuredRows);
        for (int s = 0; s < r.sections; ++s) {
            // The tolerance is far below 0.0001, so a height of exactly 0 would fail here.
            EXPECT_NEAR(table.rectForHeader(s).height, r.headers[std::size_t(s)], 1e-9) << "section " << s;
            EXPECT_NEAR(table.rectForFooter(s).height, 0.0001, 1e-9);
            if (s >= 1) {
                EXPECT_EQ(table.numberOfRows(s), 1);
            }
        }
        for (int i = 0; i < r.featuredRows; ++i) {
            EXPECT_EQ(table.rectForRow(kit::IndexPath::forRow(i, 0)).height, 36);
        }
    }
}

TEST_F(PostRecommendViewTest, CardHeightsAt375Wide) {
    const double line = kit::TextMetrics::lineHeight(16);
    const double pictureRow = 75 + (375.0 - 56) * 0.25;  // 154.75
    const std::string longText(40, 'x');
    // Long enough to hit both limits: the same text counts as two lines on a large-picture card
    // and as three on a card with a picture row.
    const std::string longChinese = "周末带娃去千岛湖，一路上风景很好，油耗意外地低，服务区也不挤，"
                                    "下次还想再去一次，推荐给大家，有问题可以留言问我，看到都会回复的。";
    struct Row {
        const char* name;
        kit::Value entry;
        double expected;
    };
    // The expected heights add up from parts: the text lines with 6 between neighbouring lines,
    // then 145 + 106 for a large picture, pictureRow for a picture list, or 66 for text alone. A
    // clip adds 36, and it is the presence of the key that counts. Two lines give one gap of 6,
    // three lines give 12, and a single line none.
    const std::vector<Row> rows = {
        {"a large-picture card, two lines at most",
         kit::Value{{"displayType", 1}, {"content", longChinese}}, 2 * line + 6 + 145 + 106},
        {"the same with a clip", kit::Value{{"displayType", 1}, {"content", longChinese}, {"voice", "v"}},
         2 * line + 6 + 145 + 106 + 36},
        {"the type as text", kit::Value{{"displayType", "1"}, {"content", "一行"}}, line + 145 + 106},
        {"pictures, three lines at most",
         kit::Value{{"content", longChinese}, {"postImages", kit::Value::array({kit::Value{{"image", "a"}}})}},
         3 * line + 12 + pictureRow},
        {"one line with pictures and a clip",
         kit::Value{{"content", "一行"}, {"voice", ""}, {"postImages", kit::Value::array({kit::Value("a")})}},
         line + pictureRow + 36},
        {"an empty picture list", kit::Value{{"content", "一行"}, {"postImages", kit::Value::array()}}, line + 66},
        {"pictures that are no list", kit::Value{{"content", "一行"}, {"postImages", "a.jpg"}}, line + 66},
        {"no content at all", kit::Value{{"displayType", 2}}, 66},
        {"content that is a number, shown as its digits", kit::Value{{"content", 12}}, line + 66},
        {"content that is a list", kit::Value{{"content", kit::Value::array({kit::Value("x")})}}, 66},
        {"an entry that is no dictionary", kit::Value("junk"), 66},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(PostRecommendView::cardHeight(r.entry), r.expected);
        // The card itself fits the row that height gives it.
        if (!r.entry.isDict()) continue;
        // There are no featured rows here, but section 0 still exists, so the only card is in
        // section 1.
        auto view = bare(kit::Value::array(), kit::Value::array({r.entry}));
        EXPECT_DOUBLE_EQ(view->discussTable->rectForRow(kit::IndexPath::forRow(0, 1)).height, r.expected);
        auto cell = std::make_shared<PostRecommendCell>();
        cell->setRecommendPost(std::make_shared<DiscussPost>(r.entry));
        // Finds the lowest edge among the visible parts of a real cell. Hidden parts are left out,
        // because they may keep a frame that reaches below the row.
        double bottom = 0;
        for (const auto& v : cell->contentView()->subviews()) {
            if (!v->hidden) bottom = std::max(bottom, v->frame().maxY());
        }
        EXPECT_LE(bottom, r.expected);
        if (cell->playView && !cell->recommendImageBg->hidden) {
            EXPECT_LE(cell->playView->frame().maxY(), cell->recommendImageBg->frame().y) << "the clip clears the cover";
        }
    }
}

// The pages hold 15, 15 and 7 cards, so two scrolls to the bottom reach the end of paging.
TEST_F(PostRecommendViewTest, PagesFromTheStandIn) {
    open();
    auto list = home->list;
    // The list asks for its first page by itself, through its own refresh, without the test
    // starting it.
    EXPECT_EQ(home->told.front(), "refresh 0");
    EXPECT_EQ(list->topArray.size(), 3u);
    EXPECT_EQ(list->dataArray.size(), 15u);
    // One section for the featured rows plus 15 for the cards.
    EXPECT_EQ(list->discussTable->numberOfSections(), 16);
    EXPECT_TRUE(driver->sees("精选推荐"));
    auto featured = std::dynamic_pointer_cast<DiscussTopCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(featured);
    EXPECT_EQ(featured->topTagLabel->text(), "活动");
    auto card = std::dynamic_pointer_cast<PostRecommendCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nickName->text(), list->dataArray.at(0)["nickname"].stringValue());

    // Reaching the bottom makes the list move to the next page and ask its delegate; settle() lets
    // that page arrive before the next scroll.
    ASSERT_TRUE(driver->scrollToBottom(list->discussTable, 60));
    settle();
    ASSERT_TRUE(driver->scrollToBottom(list->discussTable, 60));
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2, 3}));
    // 15 + 15 + 7, which also shows that later pages were appended and not swapped in.
    EXPECT_EQ(list->dataArray.size(), 37u);
    EXPECT_EQ(list->page, 3);
    EXPECT_EQ(list->footer->state(), TugloadFooter::NoMoreData) << "a page of 7 ends paging";
    EXPECT_EQ(list->topArray.size(), 3u) << "later pages leave the featured rows";

    // A refresh starts over from page 1, whatever page the list was on.
    ASSERT_TRUE(driver->scrollToTop(list->discussTable));
    list->header->beginRefreshing();
    settle();
    EXPECT_EQ(pagesAsked().back(), 1);
    EXPECT_EQ(list->page, 1);
    // Down from 37, so the refresh replaced the cards instead of adding to them.
    EXPECT_EQ(list->dataArray.size(), 15u);
}

TEST_F(PostRecommendViewTest, TapsArePassedOn) {
    open();
    auto list = home->list;
    const kit::Value first = list->topArray.at(0);
    ASSERT_TRUE(driver->selectRow(list->discussTable, kit::IndexPath::forRow(0, 0)));
    // The expected line has no " fine" at its end, so this also checks that a featured row is
    // passed on without that flag.
    EXPECT_EQ(home->told.back(), "post " + first["id"].stringValue() + " " + first["nickname"].stringValue() + " " +
                                     first["uid"].stringValue() + " " + first["topic"].stringValue());
    EXPECT_FALSE(list->discussTable->indexPathForSelectedRow()) << "the row is deselected";

    // A card in a topic links to it; a card outside one takes no touches in its text.
    int linked = 0, plain = 0;
    for (std::size_t i = 0; i < list->dataArray.size(); ++i) {
        // The reference picks which of the two numbers this card may fill, and the next line fills
        // it just once, so the first card of each kind wins.
        int& first = list->dataArray.at(i)["postThemeId"].integerValue() != 0 ? linked : plain;
        if (first == 0) first = int(i) + 1;
    }
    ASSERT_GT(linked, 0);
    ASSERT_GT(plain, 0);
    // The linked card must come last: the loop leaves it scrolled to the top, and the taps below
    // need it on screen.
    for (int section : {plain, linked}) {
        list->discussTable->scrollToRow(kit::IndexPath::forRow(0, section), kit::TableView::ScrollPosition::Top, false);
        driver->settle();
        auto cell = std::dynamic_pointer_cast<PostRecommendCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, section)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->content->userInteractionEnabled, section == linked);
    }
    const kit::Value& topicPost = list->dataArray.at(std::size_t(linked - 1));
    // The link is the topic's name between two # signs inside the card's text, so the tap aims at
    // that part and not at the whole label.
    ASSERT_TRUE(driver->tapSubstring("#" + topicPost["postTheme"].stringValue() + "#")) << driver->lastError();
    EXPECT_EQ(home->told.back(), "topic " + topicPost["postThemeId"].stringValue() + "[]");

    auto cell = std::dynamic_pointer_cast<PostRecommendCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, linked)));
    ASSERT_TRUE(driver->tap(cell->recommendPlate));
    EXPECT_EQ(home->told.back(), "board " + topicPost["postTagRecommend"]["id"].stringValue() + " " +
                                     topicPost["postTagRecommend"]["tag"].stringValue());
    ASSERT_TRUE(driver->tap(cell->nickName));
    // A search limited to position 0 tests for a prefix: a tap on the name opens the post, and
    // only its id is compared.
    EXPECT_EQ(home->told.back().rfind("post " + topicPost["id"].stringValue() + " ", 0), 0u) << home->told.back();
}

TEST_F(PostRecommendViewTest, EmptyAndFailedStates) {
    open();
    auto list = home->list;
    auto headerView = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 155));
    list->discussTable->setTableHeaderView(headerView);
    // The requests made while opening are counted first, so the checks below measure only what the
    // taps add.
    const auto asked = pagesAsked().size();

    list->noNetworkWithtype(PostRecommendView::kNoPosts);
    auto state = list->noNetoworkVew;
    EXPECT_TRUE(driver->sees("暂时还没有推荐帖子喔~"));
    // The state view starts below the header, at 155, and is 667 - 155 - 64 = 448 high.
    EXPECT_EQ(state->frame(), (kit::Rect{0, 155, 375, 667 - 155 - 64}));
    ASSERT_TRUE(state->focusBtn);
    EXPECT_TRUE(state->focusBtn->hidden);
    driver->tap(state);
    // The two empty states differ only in the final mark of their text, ~ against ～, so these
    // checks also tell which of them is showing.
    list->noNetworkWithtype(PostRecommendView::kEmpty);
    EXPECT_TRUE(driver->sees("暂时还没有推荐帖子喔～"));
    EXPECT_TRUE(!state->freshLabel || state->freshLabel->hidden);
    driver->tap(state);
    settle();
    EXPECT_EQ(pagesAsked().size(), asked) << "the empty states take no taps";

    list->noNetworkWithtype(PostRecommendView::kFailed);
    // Shown twice on purpose: a second view or a second tap handler would turn the single tap
    // below into two requests.
    list->noNetworkWithtype(PostRecommendView::kFailed);
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    EXPECT_FALSE(state->freshLabel->hidden);
    EXPECT_EQ(list->noNetoworkVew, state) << "made once";
    // Moves the list off page 1, so the check on the last request proves that the tap starts over
    // from the first page.
    list->page = 3;
    ASSERT_TRUE(driver->tap(state));
    settle();
    EXPECT_EQ(pagesAsked().size(), asked + 1) << "one tap, one request";
    EXPECT_EQ(pagesAsked().back(), 1);
}

TEST_F(PostRecommendViewTest, TheCachedFirstPageShowsAtOnceAndStaysWhenTheNetworkFails) {
    CommunityFile::writeCommunityPlate(kit::Value());
    // The first key feeds the featured rows and the second the cards; the different first ids show
    // below that the two are not mixed up.
    CommunityFile::storeData(entries(2, 300), CommunityFile::kHotKey);
    CommunityFile::storeData(entries(4, 400), CommunityFile::kRecommendKey);
    // Has to be in place before open(), which sends the first request.
    backend().injectFault(kRecommended, backend::Fault::http500());
    open(true);
    auto list = home->list;
    // Exactly one request went out and it failed, so the rows below can only come from the cache.
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(list->topArray, entries(2, 300));
    EXPECT_EQ(list->dataArray, entries(4, 400));
    EXPECT_TRUE(driver->sees("车友0"));
    EXPECT_TRUE(!list->noNetoworkVew || list->noNetoworkVew->hidden);

    // Without any cache the failed state shows, and its tap tries again.
    driver.reset();
    home.reset();
    // Both lists are overwritten with empty ones; the injected fault still holds, so the second
    // open has neither network nor cache to show.
    CommunityFile::storeData(kit::Value::array(), CommunityFile::kHotKey);
    CommunityFile::storeData(kit::Value::array(), CommunityFile::kRecommendKey);
    open(true);
    ASSERT_TRUE(home->list->noNetoworkVew);
    EXPECT_FALSE(home->list->noNetoworkVew->hidden);
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    // Lifts the fault, so that the tap's request gets the normal first page of 15 cards.
    backend().clearScripts();
    ASSERT_TRUE(driver->tap(home->list->noNetoworkVew));
    settle();
    EXPECT_EQ(home->list->dataArray.size(), 15u);
}

}  // namespace post_recommend_test
}  // namespace client
