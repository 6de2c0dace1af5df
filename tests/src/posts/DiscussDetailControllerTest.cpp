// The post detail screen driven as a reader does, against the stand-in's
// posts: opening at a floor, pulling and loading pages, the page picker,
// empty and deleted posts, failed loads, the web body's heights and script
// messages, and what a floor table shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/WebFetcher.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/posts/DiscussDetailFixture.h"
#include "tests/src/posts/WindowPicture.h"

namespace client {
namespace discuss_detail {

using testsupport::DiscussDetailFixture;

// Tests here follow one pattern: prepare a reply or a fault if one is needed, open a post or act
// on the open one, wait until the screen is idle, then compare the recorded requests with what the
// screen's fields and views hold. A scripted reply or fault has to be in place before the action
// that sends the request, because the waiting is done inside open() and pull().
class DiscussDetailControllerTest : public DiscussDetailFixture {};

// Fifteen floors make a page, so floor 15 is the last of page 1 and floor 16 the first of page 2:
// (16 - 1) / 15 + 1 = 2. Index 0 asks for no floor, so page 1 opens unscrolled.
TEST_F(DiscussDetailControllerTest, OpensOnThePageHoldingTheFloorAsked) {
    struct Case {
        std::int32_t index;
        std::int64_t page;
        bool scrolled;
    };
    for (const Case& c : {Case{0, 1, false}, Case{15, 1, true}, Case{16, 2, true}}) {
        SCOPED_TRACE(c.index);
        // Requests pile up over the three passes, so they are cleared before each open; otherwise
        // the check for exactly one request would fail from the second pass on.
        backend().clearRequests();
        open(6002, c.index);
        const auto asked = floorRequests();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["pageid"].integerValue(), c.page);
        EXPECT_EQ(asked[0]["flag"].integerValue(), 1);
        EXPECT_EQ(screen->paging.currentPage, c.page);
        // The asked floor is used up by the first load. An index still set here could send later
        // loads back to that floor.
        EXPECT_EQ(screen->index, 0);
        EXPECT_EQ(screen->scroll->contentOffset().y > 0, c.scrolled);
        EXPECT_EQ(screen->pageBtn->title(kit::ControlState::Normal), kit::text::format("%lld/3页", static_cast<long long>(c.page)));
        close();
    }
}

// A pull on page 3 goes to 2, then 1, and a third pull loads page 1 again, which gives the page
// ids 3, 2, 1, 1. Flag 1 asks for the post along with the floors and goes out only with the first
// request. The post is thus kept while page 3 hides its view, and page 1 can show it without a new
// request for it.
TEST_F(DiscussDetailControllerTest, PullsStepBackWithoutAskingForThePostAgainAndTheLastPageEndsTheList) {
    open(6002, 31);
    ASSERT_EQ(screen->paging.currentPage, 3);
    EXPECT_EQ(screen->footer->state(), TugloadFooter::NoMoreData);
    EXPECT_TRUE(screen->discussDetailView->hidden);
    pull();
    EXPECT_EQ(screen->paging.currentPage, 2);
    pull();
    pull();
    EXPECT_EQ(screen->paging.currentPage, 1);
    EXPECT_FALSE(screen->discussDetailView->hidden);
    std::vector<std::int64_t> pages, flags;
    for (const auto& r : floorRequests()) {
        pages.push_back(r["pageid"].integerValue());
        flags.push_back(r["flag"].integerValue());
    }
    EXPECT_EQ(pages, (std::vector<std::int64_t>{3, 2, 1, 1}));
    EXPECT_EQ(flags, (std::vector<std::int64_t>{1, 0, 0, 0}));
    screen->nextPage();
    ASSERT_TRUE(idle());
    EXPECT_EQ(screen->paging.currentPage, 2);
}

// The cases run in order on one open screen, so each starts from the count the one before it left.
// At fifteen floors a page, 31 replies give 3 pages, 10 and -5 leave it at 3, and the text "46" is
// read as a number and gives 4, one floor past three full pages.
TEST_F(DiscussDetailControllerTest, ThePageCountFollowsTheReplyCountButNeverGoesDown) {
    struct Case {
        kit::Value followCount;
        const char* button;
    };
    const std::vector<Case> cases = {{kit::Value(0), "1/1页"},  {kit::Value(31), "1/3页"},  {kit::Value(10), "1/3页"},
                                     {kit::Value(-5), "1/3页"}, {kit::Value("46"), "1/4页"}};
    open(6001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The reply carries three floors whatever count is put over its follow_count, so the page
        // count can come only from that field and not from the number of rows.
        kit::Value reply = floorsReply(3);
        reply["follow_count"] = c.followCount;
        backend().script(kFloors, reply);
        pull();
        EXPECT_EQ(screen->pageBtn->title(kit::ControlState::Normal), c.button);
    }
    kit::Value huge = floorsReply(3);
    // One billion replies over 15 is 66,666,666.67, rounded up to 66,666,667 pages. The table must
    // still show only the three floors sent, and the picker must open with a row for each page.
    huge["follow_count"] = std::int64_t(1'000'000'000);
    backend().script(kFloors, huge);
    pull();
    EXPECT_EQ(screen->paging.commentsPages, 66'666'667);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(1), 3);
    ASSERT_TRUE(driver->tap(screen->pageBtn));
    driver->advance(0.5);
    EXPECT_EQ(screen->pagePicker->picker->numberOfRows(0), 66'666'667);
}

// Picker rows count from 0 and pages from 1: row 0 is page 1 and row 2 is page 3. Confirming the
// page already shown closes the picker and must send nothing, hence the request count taken before
// the tap.
TEST_F(DiscussDetailControllerTest, ThePickerLoadsOnlyAnotherPage) {
    open(6002);
    ASSERT_TRUE(driver->tap(screen->pageBtn));
    driver->advance(0.5);
    ASSERT_FALSE(screen->pagePicker->hidden);
    EXPECT_EQ(screen->pagePicker->picker->selectedRow(0), 0);
    const std::size_t before = floorRequests().size();
    ASSERT_TRUE(driver->tap(screen->pagePicker->sureBtn));
    driver->advance(0.5);
    EXPECT_TRUE(screen->pagePicker->hidden);
    EXPECT_EQ(floorRequests().size(), before);

    ASSERT_TRUE(driver->tap(screen->pageBtn));
    driver->advance(0.5);
    screen->pagePicker->picker->selectRow(2, 0);
    ASSERT_TRUE(driver->tap(screen->pagePicker->sureBtn));
    ASSERT_TRUE(idle());
    EXPECT_EQ(floorRequests().back()["pageid"].integerValue(), 3);
    EXPECT_EQ(screen->paging.currentPage, 3);
    EXPECT_EQ(screen->pageBtn->title(kit::ControlState::Normal), "3/3页");
}

// On page 1 an empty list still gives the table a height, to hold the picture and the heading with
// its zero. On a later page the post's view takes no room: the table starts at 0, has a single
// section, and its header is almost flat, which is why the height is compared with 0.01 and not
// with 0.
TEST_F(DiscussDetailControllerTest, AnEmptyFirstPageShowsThePictureAndLaterPagesHaveNoHeads) {
    open(6003);
    EXPECT_TRUE(screen->dataArray.empty());
    EXPECT_DOUBLE_EQ(screen->discussDetailTable->frame().height, 162);
    EXPECT_FALSE(screen->noCommentsImage->hidden);
    EXPECT_TRUE(driver->sees("评论（0）"));
    close();

    open(6002, 20);
    EXPECT_TRUE(screen->noCommentsImage->hidden);
    EXPECT_EQ(screen->discussDetailTable->numberOfSections(), 1);
    EXPECT_LT(screen->discussDetailTable->rectForHeader(0).height, 0.01);
    EXPECT_FALSE(driver->seesContaining("评论（"));
    EXPECT_DOUBLE_EQ(screen->discussDetailTable->frame().y, 0);
}

// Page 1 has two sections, hot floors in section 0 and the ordinary ones in section 1. The outer
// scroll view moves the table, so a place inside the table becomes a scroll offset by adding
// tableTop to it.
TEST_F(DiscussDetailControllerTest, APageOneWithHotFloorsAndQuotes) {
    open(6005);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(0), 2);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(1), 6);
    const double tableTop = screen->discussDetailTable->frame().y;
    EXPECT_DOUBLE_EQ(tableTop, screen->discussDetailView->frame().maxY() + 9);
    screen->scroll->setContentOffset({0, tableTop});
    driver->advance(0.1);
    EXPECT_TRUE(driver->sees("热门评论"));
    screen->scroll->setContentOffset({0, tableTop + screen->discussDetailTable->rectForHeader(1).y});
    driver->advance(0.1);
    EXPECT_TRUE(driver->sees("评论（6）"));
    // Floor 5 quotes floor 3, which was deleted.
    screen->scroll->setContentOffset({0, tableTop + screen->discussDetailTable->rectForRow(kit::IndexPath::forRow(3, 1)).y});
    driver->advance(0.1);
    EXPECT_TRUE(driver->seesContaining("3楼 青衫自驾: 该回复已被删除")) << driver->tree();
    // The host sizes every row by the cell's own stacking.
    for (int row = 0; row < 6; ++row) {
        auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(
            screen->discussDetailTable->cellForRow(kit::IndexPath::forRow(row, 1)));
        ASSERT_TRUE(cell);
        // The table's row height and the cell's own calculation must agree for every floor; if
        // they drifted apart, a floor would be cut off or followed by a gap.
        EXPECT_DOUBLE_EQ(screen->discussDetailTable->rectForRow(kit::IndexPath::forRow(row, 1)).height,
                         DiscussDetailCell::rowHeight(*cell->post()));
    }
    // Content at least one point taller than the frame keeps the page scrollable, and so open to
    // pulls, however few floors it has.
    EXPECT_GE(screen->scroll->contentSize().height, screen->scroll->frame().height + 1);
}

// Two refusals are told apart. A deleted post shows its message and takes the screen off the
// stack, so open() is told not to expect it to stay. A result status of -1 keeps the screen and
// shows the retry view.
TEST_F(DiscussDetailControllerTest, ADeletedPostLeavesButAServerErrorDoesNot) {
    open(6012, 0, false);
    EXPECT_EQ(kit::ProgressHUD::status(), "此贴已被删除");
    EXPECT_FALSE(std::dynamic_pointer_cast<DiscussDetailController>(nav->topViewController()));

    // The fault applies once: the first load meets it and the retry gets the real six floors.
    backend().injectFault(kFloors, backend::Fault::resultStatus(-1), backend::Times::Once);
    open(6005);
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscussDetailController>(nav->topViewController()));
    ASSERT_TRUE(screen->noNetworkView);
    EXPECT_FALSE(screen->noNetworkView->hidden);
    // The retry brings the page.
    ASSERT_TRUE(driver->tap(screen->noNetworkView));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(screen->noNetworkView->hidden);
    EXPECT_EQ(screen->dataArray.size(), 6u);
}

// The page number may move only after a load succeeds. Here the step from page 2 to 3 fails, so
// the number stays 2 and the first row is still floor 16. A tap on the retry view then starts
// again from page 1, not from the page that failed.
TEST_F(DiscussDetailControllerTest, AFailedLoadKeepsTheShownPage) {
    open(6002, 16);
    ASSERT_EQ(screen->paging.currentPage, 2);
    backend().injectFault(kFloors, backend::Fault::http500(), backend::Times::Once);
    screen->nextPage();
    ASSERT_TRUE(idle());
    EXPECT_EQ(screen->paging.currentPage, 2);
    EXPECT_FALSE(screen->noNetworkView->hidden);
    EXPECT_EQ(screen->dataArray.at(0)["index"].integerValue(), 16);
    ASSERT_TRUE(driver->tap(screen->noNetworkView));
    ASSERT_TRUE(idle());
    EXPECT_EQ(floorRequests().back()["pageid"].integerValue(), 1);
    EXPECT_EQ(screen->paging.currentPage, 1);
}

// Fields of the wrong type must not stop the load. Of the five rows, 17, "floor" and null are not
// dictionaries and are dropped, which leaves two. The hot list is a plain text and counts as
// empty, and "2" replies make one page. Numbers may come as text, so index "1" and index 2 both
// show as floors.
TEST_F(DiscussDetailControllerTest, BadRowsLeaveThePageUsable) {
    const auto reply = kit::json::parse(R"({"result":{"status":1},"status":1,"follow_count":"2","anonymousFollow":null,
        "postDetail":"不是字典",
        "postFollowDetails":[
          {"pid":6001,"index":"1","content":null,"nickname":null,"postFollowImages":"none","qIndex":"x","favourites":"12"},
          17, "floor", null,
          {"pid":6001,"index":2,"content":"好","postFollowImages":{"image":"a"},"qIndex":1,"qDisplay":"1",
           "qPostFollowImages":5,"car_type":null}],
        "hotPostFollowDetails":"none"})");
    ASSERT_TRUE(reply);
    backend().script(kFloors, *reply);
    open(6001);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(0), 0);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(1), 2);
    EXPECT_EQ(screen->pageBtn->title(kit::ControlState::Normal), "1/1页");
    EXPECT_TRUE(driver->sees("1楼"));
    EXPECT_TRUE(driver->sees("2楼"));
    // The post still comes with the next page that has it.
    pull();
    // The scripted postDetail was text, so the screen holds no post yet and asks for it again with
    // flag 1. A screen that already had its post would send 0 here.
    EXPECT_EQ(floorRequests().back()["flag"].integerValue(), 1);
    EXPECT_EQ(screen->favouriteLabel->text(), "0");
}

// openPost() puts the screen on the stack, while make() only builds it, so the later screens are
// checked by their fields without being shown or loading anything.
TEST_F(DiscussDetailControllerTest, TheRouterOpensThePostFromAnIdOrFromTheListsInputs) {
    registerPostScreens();
    host();
    ScreenRouter::openPost(*nav, kit::Value(6005), "");
    auto byId = std::dynamic_pointer_cast<DiscussDetailController>(nav->topViewController());
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->postID, 6005);
    auto full = std::dynamic_pointer_cast<DiscussDetailController>(ScreenRouter::make(
        "post", "", kit::Value{{"postID", 6002}, {"postUID", "10090"}, {"index", 16}, {"title", "标题"},
                               {"content", "描述"}, {"isFinePost", true}}));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->postUID, "10090");
    EXPECT_EQ(full->index, 16);
    EXPECT_EQ(full->titleString, "标题");
    EXPECT_TRUE(full->isFinePost);
    // Out-of-range numbers open nothing wrong.
    auto odd = std::dynamic_pointer_cast<DiscussDetailController>(
        ScreenRouter::make("post", "", kit::Value{{"id", std::int64_t(1) << 40}, {"index", -3}}));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->postID, 0);
    EXPECT_EQ(odd->index, 0);
    // The car picker hands its pick for a reply here.
    EXPECT_TRUE(full->receivesCarChoice(CarChooseStyle::postDetailReply));
    EXPECT_FALSE(full->receivesCarChoice(CarChooseStyle::postCompose));
    full->setCarChooseData(kit::Value{{"type", 1}, {"name", "澜岳 S7"}, {"id", 2002}});
    EXPECT_EQ(full->carChooseData()["name"].stringValue(), "澜岳 S7");
}

// ---- Pictures ----

using testsupport::inked;

class DiscussDetailPictureTest : public DiscussDetailFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, and the assets are switched on before a test builds its
        // screen, so that the icons are there when the window is drawn.
        DiscussDetailFixture::SetUp();
        useAssets();
    }
    kit::ImagePtr draw(const char* name) { return testsupport::drawWindow(*driver, name); }
};

TEST_F(DiscussDetailPictureTest, PageOneWithHotFloorsThenPageTwo) {
    open(6005);
    const double tableTop = screen->discussDetailTable->frame().y;
    // Stopping 120 points short of the table leaves the end of the post in view and puts the hot
    // heading at 64 + 120 = 184 in the window, the y used for its check below.
    screen->scroll->setContentOffset({0, tableTop - 120});
    auto first = draw("detail-page1.png");
    ASSERT_TRUE(first);
    const kit::Color white = kit::Color::white();
    const kit::Color bar = kit::Color::rgb(248, 248, 248);
    // The bottom bar's icons and texts stand on it.
    EXPECT_TRUE(inked(*first, screen->shareBtn->frame().offsetBy(0, 618), bar));
    EXPECT_TRUE(inked(*first, screen->likeBtn->frame().offsetBy(0, 618), bar));
    EXPECT_TRUE(inked(*first, screen->pageBtn->frame().offsetBy(0, 618), bar));
    // The hot floors' heading, 120 points under the top of the page.
    EXPECT_TRUE(inked(*first, {16, 64 + 120, 80, 30}, white));

    close();
    open(6002, 16);
    auto second = draw("detail-page2.png");
    ASSERT_TRUE(second);
    // Page 2 starts with its floor at the top of the page, no head above it.
    EXPECT_TRUE(inked(*second, {61, 64, 200, 50}, white));
    EXPECT_TRUE(screen->discussDetailView->hidden);
}

// ---- The web body ----

class DiscussDetailWebTest : public DiscussDetailFixture {
protected:
    // The loader answers every page request with a small fixed page, so the heights in these tests
    // come from report() alone. It is set for all web views at once, so TearDown() has to put the
    // default back or later tests would get this page too.
    void SetUp() override {
        DiscussDetailFixture::SetUp();
        kit::WebView::setPageLoader([](const kit::URLRequest&) {
            return std::optional<kit::WebPage>(kit::WebPage{"然乌湖", "<html><body><p>然乌湖的早晨</p></body></html>", {}});
        });
    }
    void TearDown() override {
        kit::WebView::resetPageLoader();
        DiscussDetailFixture::TearDown();
    }
    // Changing the content size of the web view's own scroll view stands for the page growing, and
    // the screen learns of it as it would from a real page. Needs a post with a web body, already
    // open.
    void report(double height) { screen->webBody->webView()->scrollView()->setContentSize({375, height}); }
};

// From 900 to 1400 the page grows by 500, so the table below moves down by 500 while the reader's
// offset of 300 stays as it was.
TEST_F(DiscussDetailWebTest, GrowingHeightsLayThePageOutAndKeepTheReadersPlace) {
    open(6004);
    ASSERT_TRUE(screen->webBody);
    EXPECT_EQ(screen->webBody->webView()->url(), "http://www.vantrel.test/QA_platform/posts/6004.html");
    EXPECT_FALSE(screen->header->isRefreshing());
    EXPECT_FALSE(screen->bottomView->hidden);
    report(900);
    const double tableTop = screen->discussDetailTable->frame().y;
    EXPECT_DOUBLE_EQ(screen->discussDetailView->webView->frame().height, 900);
    screen->scroll->setContentOffset({0, 300});
    report(1400);
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y, 300);
    EXPECT_DOUBLE_EQ(screen->discussDetailTable->frame().y, tableTop + 500);
    EXPECT_GE(screen->scroll->contentSize().height, screen->discussDetailTable->frame().maxY());
    // The view reports only changes; the platform's unchanged reports come straight in.
    for (int i = 0; i < 51; ++i) screen->webBody->heightReported(1400);
    EXPECT_FALSE(screen->webBody->isWatching());
    report(2000);
    EXPECT_DOUBLE_EQ(screen->discussDetailTable->frame().y, tableTop + 500);
}

// With no page from the loader, no height ever comes. The refresh still has to end, and the floors
// and the bottom bar have to appear under a body of 60 points instead of waiting for it.
TEST_F(DiscussDetailWebTest, APageThatNeverTellsItsHeightStillLeavesAUsableScreen) {
    kit::WebView::setPageLoader([](const kit::URLRequest&) { return std::optional<kit::WebPage>(); });
    open(6004);
    EXPECT_FALSE(screen->header->isRefreshing());
    EXPECT_FALSE(screen->bottomView->hidden);
    EXPECT_DOUBLE_EQ(screen->discussDetailView->webView->frame().height, 60);
    EXPECT_EQ(screen->discussDetailTable->numberOfRows(1), 2);
    // A failed page shows the retry view.
    screen->webBody->webView()->failLoad("无法连接");
    EXPECT_FALSE(screen->noNetworkView->hidden);
}

// The page sends its picture addresses first and the tapped picture's position afterwards. A tap
// before the list, at position 2 of a list of two, or with a dictionary for a position opens
// nothing; position 1 is the last valid one.
TEST_F(DiscussDetailWebTest, PictureTapsOpenTheViewerAndAddressesOpenInTheApp) {
    open(6004);
    kit::WebView& web = *screen->webBody->webView();
    web.postScriptMessage("actionOriginalArticleImageClick", kit::Value(0));
    EXPECT_FALSE(driver->first<DisplayImageView>());
    web.postScriptMessage("postOriginalArticleImageUrl",
                          kit::Value::array({kit::Value("http://img.vantrel.test/post/web_9001_1.jpg"),
                                             kit::Value("http://img.vantrel.test/post/web_9001_2.jpg")}));
    web.postScriptMessage("actionOriginalArticleImageClick", kit::Value(2));
    web.postScriptMessage("actionOriginalArticleImageClick", kit::Value::dict());
    EXPECT_FALSE(driver->first<DisplayImageView>());
    web.postScriptMessage("actionOriginalArticleImageClick", kit::Value(1));
    EXPECT_TRUE(driver->first<DisplayImageView>());
    driver->advance(1);

    const std::size_t depth = nav->viewControllers().size();
    // A script address, a file address and a number are all refused, so the stack keeps its depth.
    // The web address after them adds exactly one screen.
    for (const kit::Value& bad : {kit::Value("javascript:alert(1)"), kit::Value("file:///etc/passwd"), kit::Value(3)}) {
        web.postScriptMessage("originalArticleGetUrl", bad);
    }
    EXPECT_EQ(nav->viewControllers().size(), depth);
    web.postScriptMessage("originalArticleGetUrl", kit::Value("https://www.vantrel.test/QA_platform/posts/6015.html"));
    driver->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth + 1);
}

// The stand-in's page of the web post with its own script, as a reader meets it.
TEST_F(DiscussDetailControllerTest, ATapOnAPictureOfAWebPostsPageOpensTheViewerOnThatPicture) {
    // Here the page is really fetched and its own script run, so the picture list arrives through
    // the page's messages and not from the test. Nothing is there at once, hence the waits: first
    // for three addresses, then for the picture itself.
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    open(6004);
    ASSERT_TRUE(screen->webBody);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->webBody->urlImageArray().size() == 3; }));
    // The picture takes its place once it has loaded.
    ASSERT_TRUE(driver->waitUntil([&] { return driver->tapPicture("新都桥的早晨"); })) << driver->lastError();
    auto viewer = driver->first<DisplayImageView>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pageCount, 3);
    EXPECT_EQ(viewer->imagePage, 1);
}

// Pictures the app keeps, held back and then given all at once in the turn
// the page finishes loading, as kept ones read back from the disk come.
class KeptPicturesAtTheFinish final : public kit::WebFetcher {
public:
    explicit KeptPicturesAtTheFinish(std::shared_ptr<kit::WebFetcher> inner) : inner_(std::move(inner)) {}
    void fetchPage(const kit::URLRequest& request, Hooks hooks, std::function<void(kit::WebFetchedPage)> done) override {
        inner_->fetchPage(request, std::move(hooks), std::move(done));
    }
    // The inner fetcher does the loading, but its answer is put in the list with its callback
    // instead of being passed on. The lambda shares ownership of the list, so an answer that comes
    // after this object is gone still has somewhere to go.
    void fetchPicture(const std::string& url, std::function<void(kit::ImagePtr)> done) override {
        inner_->fetchPicture(url, [held = held_, done = std::move(done)](kit::ImagePtr picture) {
            held->emplace_back(done, std::move(picture));
        });
    }
    void release() {
        // The list is emptied before the loop starts, so a picture arriving later waits for the
        // next release. Each callback is posted to the main run loop and not called here, since
        // release() is called from inside a web view's change notice. The task takes its own
        // copies because the pairs are gone once the loop ends.
        for (auto& [done, picture] : std::exchange(*held_, {})) {
            kit::RunLoop::main().post([done = done, picture = picture] { done(picture); });
        }
    }

private:
    std::shared_ptr<kit::WebFetcher> inner_;
    using Held = std::vector<std::pair<std::function<void(kit::ImagePtr)>, kit::ImagePtr>>;
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
};

// A web post read a second time: its pictures are kept, and come back as its
// page finishes loading.  The post's head holds the whole page, down to the
// link to the post's source at its end, drawn where the screen shows it.
TEST_F(DiscussDetailControllerTest, AWebPostReadAgainWithItsPicturesKeptShowsItsWholePage) {
    auto kept = std::make_shared<KeptPicturesAtTheFinish>(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    open(6004);
    ASSERT_TRUE(screen->webBody);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->webBody->webView()->picturesArrived(); }));
    driver->settle();
    // The first reading, with pictures arriving in the ordinary way, gives the full height that
    // the second reading has to reach.
    const double whole = screen->webBody->webView()->scrollView()->contentSize().height;
    EXPECT_DOUBLE_EQ(screen->discussDetailView->webView->frame().height, whole);
    close();

    kit::WebView::setFetcher(kept);
    host();
    // The screen is pushed by hand because open() returns only when the page is done, and the
    // observer has to be on the web view before loading finishes. Otherwise no release would come
    // and the pictures would stay held.
    screen = std::dynamic_pointer_cast<DiscussDetailController>(ScreenRouter::push(
        *nav, "post", "帖子详情", kit::Value{{"postID", 6004}, {"postUID", "10122"}, {"index", 0}}));
    ASSERT_TRUE(screen);
    driver->advance(0.5);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->webBody != nullptr; }));
    const auto web = screen->webBody->webView();
    web->addObserver(this, [kept](kit::WebView& v, kit::WebView::Change change) {
        // Loading changes when it starts and when it ends; only the end releases the pictures, so
        // they resize the page just as it is reported finished.
        if (change == kit::WebView::Change::Loading && !v.isLoading()) kept->release();
    });
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading() && web->picturesArrived(); }));
    ASSERT_TRUE(idle());
    driver->settle();
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, whole);
    EXPECT_DOUBLE_EQ(screen->discussDetailView->webView->frame().height, whole);
    EXPECT_DOUBLE_EQ(screen->webBody->currentWebHeight(), whole);
    // The floors must begin below the whole body; a height taken before the pictures came would
    // let them cover its end.
    EXPECT_GE(screen->discussDetailTable->frame().y, screen->discussDetailView->frame().y + 62 + whole);

    // The source link at the page's end, scrolled into view, is drawn in the link's blue.
    std::optional<kit::Rect> link;
    for (const kit::WebNode& node : web->document()->links()) {
        if (node.text.find("查看原帖出处") != std::string::npos) link = node.frame;
    }
    ASSERT_TRUE(link);
    // A link reaching below the web view's frame would be cut off, even with the content height
    // right.
    EXPECT_LE(link->maxY(), web->frame().height);
    const kit::Rect inScroll = web->scrollView()->convertRect(*link, screen->scroll.get());
    screen->scroll->setContentOffset({0, inScroll.y - 100});
    auto picture = testsupport::drawWindow(*driver, "web_post_read_again.png");
    ASSERT_TRUE(picture);
    // Converted again after scrolling, this time to the window, because the picture is read in
    // window points and the link has moved since the first conversion.
    const kit::Rect seen = web->scrollView()->convertRect(*link, nullptr);
    // Text covers only part of its frame and its edges blend with the background, so the test
    // counts pixels close to the blue and asks for more than 20 instead of a full match.
    int blue = 0;
    for (int y = int(seen.y); y < int(seen.maxY()); ++y) {
        for (int x = int(seen.x); x < int(seen.maxX()); ++x) {
            blue += testsupport::near(picture->pixel(x, y), kit::Color::hex(0x1a73c9), 0.15) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20) << "the link in " << seen.x << "," << seen.y;
    ASSERT_TRUE(driver->tapLink("查看原帖出处")) << driver->lastError();
    web->removeObserver(this);
}

}  // namespace discuss_detail
}  // namespace client
