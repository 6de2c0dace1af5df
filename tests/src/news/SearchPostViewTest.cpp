// The post results of a search: a small host asks the stand-in for posts
// and fills the list; a person reads the cards at 320 points, pages, plays
// clips and opens a post.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/net/Reachability.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/news/SearchPostCell.h"
#include "src/news/SearchPostView.h"
#include "src/ui/DiscussImageView.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client::search_posts {
namespace {

using kit::Value;

// The search screen as far as the post list needs it.
class PostResultsHost : public kit::ViewController, public HotViewDelegate {
public:
    // The arguments of one pushToDiscussDetail call. The host records them instead of pushing a
    // screen, so the list stays in front and a test can go on tapping.
    struct Opened {
        std::int32_t postID;
        std::string userName;
        std::int32_t index;
        std::string postUID;
        std::string title;
        std::string content;
        bool isFinePost;
    };
    std::string text;
    // Made in viewDidLoad, so it is null until the host's view has loaded.
    std::shared_ptr<SearchPostView> list;
    std::vector<std::int64_t> loadMoreCalls;
    std::vector<Opened> opened;

    void viewDidLoad() override {
        kit::ViewController::viewDidLoad();
        const kit::Rect b = view()->bounds();
        // The list starts 64 points down and is shortened by as much, so it ends at the bottom
        // edge: on a 568 point screen it is 504 high.
        list = SearchPostView::initWithFrame({0, 64, b.width, b.height - 64});
        // HotViewDelegate is a second base of the host, unrelated to the type shared_from_this()
        // returns, hence the dynamic cast. It also means the host has to be owned by a shared_ptr.
        list->delegate = std::dynamic_pointer_cast<HotViewDelegate>(shared_from_this());
        view()->addSubview(list);
        // Comes last, because ask() reads the list's page and the reply is written into the list.
        ask();
    }
    // The host never changes list->page; it asks for whatever page the list has reached. The list
    // therefore has to move its page on before it calls here.
    void loadMoreData(std::int64_t listType) override {
        loadMoreCalls.push_back(listType);
        ask();
    }
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override {
        opened.push_back({postID, userName, index, postUID, title, content, isFinePost});
    }

private:
    void ask() {
        // The callback holds the host weakly, so a reply that comes after the host is gone is
        // ignored and a pending request does not keep it alive.
        std::weak_ptr<PostResultsHost> weak = std::static_pointer_cast<PostResultsHost>(shared_from_this());
        // Captured by value: the reply is treated as the page it was asked for, even if the list's
        // page has changed since.
        const std::int64_t page = list->page;
        WebService::searchResultWithType(
            2, page, text,
            [weak, page](Value reply, Value) {
                if (auto s = weak.lock()) s->show(page, reply);
            },
            [](const kit::HttpError&) {});
    }
    void show(std::int64_t page, const Value& reply) {
        const Value& rows = reply.get("posts");
        // A reply without a keyword leaves the words already being marked as they are.
        if (reply.has("keyword")) list->searchKey = reply.get("keyword");
        // Page 1 replaces the rows and later pages add to them, so asking for page 1 again does
        // not double the list.
        if (page == 1) list->dataArray = Value::array();
        for (const Value& r : rows.arr()) list->dataArray.push(r);
        // 15 rows count as a full page, after which more may follow. 14 or fewer end the paging:
        // replies of 15, 15 and 10 rows stop at the third.
        if (rows.size() > 14) {
            list->footer->endRefreshing();
        } else {
            list->footer->endRefreshingWithNoMoreData();
        }
        if (list->dataArray.empty()) list->noNetworkWithtype(0);
        // Reloaded last, once rows, search words and footer are all set.
        list->discussTable->reloadData();
    }
};

// The tests share host, nav and driver, which stay null until open() is called. cellAt and cardOf
// work on the host's list and so need open() first.
class SearchPostViewTest : public testsupport::ClientTest {
protected:
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    void open(const std::string& text, kit::Size screen = {320, 568}) {
        host = std::make_shared<PostResultsHost>();
        // Has to be set before the push, since loading the view sends the first request with this
        // text.
        host->text = text;
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav, screen);
        ASSERT_TRUE(driver->push(host));
        // Waits for at least one row, so open() can only be used with a text that finds posts.
        ASSERT_TRUE(driver->waitUntil([&] { return !host->list->dataArray.empty(); }));
        driver->settle();
    }
    // Scrolls the row to the top without animation before asking for its cell. Scrolling may hand
    // a cell got earlier to another row, so an older pointer need not show its old post any more.
    // Null if the cell is of another class.
    std::shared_ptr<SearchPostCell> cellAt(int section) {
        host->list->discussTable->scrollToRow(kit::IndexPath::forRow(0, section), kit::TableView::ScrollPosition::Top,
                                              false);
        driver->settle();
        return std::dynamic_pointer_cast<SearchPostCell>(
            host->list->discussTable->cellForRow(kit::IndexPath::forRow(0, section)));
    }
    // The card of a row made up for the case, in a list of its own.
    std::shared_ptr<SearchPostCell> cardOf(const Value& row) {
        // The rows found by open() are gone after this, but the search words stay and are still
        // marked in the new card.
        host->list->dataArray = Value::array({row});
        host->list->discussTable->reloadData();
        driver->settle();
        return cellAt(0);
    }
    // Tags have no class of their own: they are the labels of the bar other than the day. They
    // come in the order they were added, which the tests read as left to right.
    std::vector<std::shared_ptr<kit::Label>> tagLabels(const SearchPostCell& cell) {
        std::vector<std::shared_ptr<kit::Label>> out;
        for (const auto& v : cell.bottomView->subviews()) {
            auto label = std::dynamic_pointer_cast<kit::Label>(v);
            if (label && label != cell.timeDistance) out.push_back(label);
        }
        return out;
    }
    std::vector<int> rowsWithClips() {
        std::vector<int> out;
        for (std::size_t i = 0; i < host->list->dataArray.size(); ++i) {
            // The key alone counts, even with an empty address, because such a clip gets its
            // bubble too.
            if (host->list->dataArray.at(i).has("voice")) out.push_back(int(i));
        }
        return out;
    }

    std::shared_ptr<PostResultsHost> host;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(SearchPostViewTest, TheRowHeightFollowsTextPicturesTagsAndClip) {
    const double W = 320;
    const std::string line = "一行字";
    const double base = SearchPostView::rowHeight(Value{{"content", line}}, W);
    // T is the height of one line of text, found by taking away the 60 points that a row with text
    // alone has besides. The cases below are then free of the font's line height.
    const double T = base - 60;
    EXPECT_GT(T, 0);
    struct Case {
        const char* what;
        Value row;
        double height;
    };
    // Against the 60 of a plain row, a strip of pictures adds 80, a single picture 157, tags 31
    // and a clip 36. With strip, tags and clip together that makes 140 + 31 + 36 = 207 above T.
    // Nine pictures are no taller than two, and an empty tag list or pictures that are not a list
    // add nothing.
    const Value two = Value::array({"a.jpg", "b.jpg"});
    const std::vector<Case> cases = {
        {"two pictures at 320 points", Value{{"content", line}, {"images", two}}, T + 140},
        {"one picture", Value{{"content", line}, {"images", Value::array({"a.jpg"})}}, T + 217},
        {"nine pictures", Value{{"content", line}, {"images", Value::array({1, 2, 3, 4, 5, 6, 7, 8, 9})}}, T + 140},
        {"tags", Value{{"content", line}, {"tags", Value::array({"自驾"})}}, T + 91},
        {"an empty tag list", Value{{"content", line}, {"tags", Value::array()}}, T + 60},
        {"an empty clip", Value{{"content", line}, {"voice", ""}}, T + 96},
        {"everything", Value{{"content", line}, {"images", two}, {"tags", Value::array({"a"})}, {"voice", "v"}},
         T + 140 + 31 + 36},
        {"pictures not a list", Value{{"content", line}, {"images", "a.jpg"}}, T + 60},
        {"no text", Value{{"images", two}}, SearchPostView::rowHeight(Value{{"content", ""}}, W) + 80},
        {"not a dictionary", Value::array({1, 2}), SearchPostView::rowHeight(Value::dict(), W)},
    };
    // Needs no open screen: the height is worked out from the row and the width alone.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(SearchPostView::rowHeight(c.row, W), c.height) << c.what;
    // The text counts three lines at the most, however long it is.
    std::string three = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    std::string huge;
    for (int i = 0; i < 400; ++i) huge += "很长的帖子😀";
    // Two texts of very different length, 400 repeats and 100 characters, give the same height, so
    // length has stopped counting. Being above base shows that the limit lies beyond one line.
    const double capped = SearchPostView::rowHeight(Value{{"content", huge}}, W);
    EXPECT_DOUBLE_EQ(capped, SearchPostView::rowHeight(Value{{"content", three + three}}, W));
    EXPECT_GT(capped, base);
}

TEST_F(SearchPostViewTest, CardsAt320PointsPlaceTextClipPicturesTagsAndBar) {
    open("油耗");
    const double W = kit::Screen::main().width;
    ASSERT_EQ(W, 320);
    const Value row{{"id", 5},
                    {"content", "油耗实测：百公里7.2升"},
                    {"images", Value::array({"http://img.vantrel.test/post/1.jpg", "http://img.vantrel.test/post/2.jpg"})},
                    {"tags", Value::array({"用车", "自驾游", "这是一个非常非常长的最后一个标签名字会被截断"})},
                    {"voice", ""},
                    {"vlength", 10},
                    {"followCount", 1234},
                    {"createtime", "2026-12-01 09:30:00"}};
    auto cell = cardOf(row);
    ASSERT_TRUE(cell);
    const double textBottom = cell->content->frame().maxY();
    EXPECT_EQ(cell->content->frame().x, 16);
    // 16 points of margin on both sides: 320 - 32 = 288.
    EXPECT_EQ(cell->content->frame().width, W - 32);
    // An empty clip address still gets its bubble, 2 × 10 + 60 wide.
    ASSERT_TRUE(cell->playView);
    EXPECT_EQ(cell->playView->frame(), (kit::Rect{12, textBottom + 6, 80, 27}));
    EXPECT_EQ(cell->playView->timeLab->text(), "10秒");
    // Two pictures of 66 × 66, side by side.
    const auto& pictures = cell->imageAreaView->subviews();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_FALSE(cell->imageAreaView->hidden);
    // Each part hangs from the one above it. If the text ended at 50, the bubble would run from 56
    // to 83, the pictures from 93 to 159, and the bar would start at 173.
    EXPECT_EQ(cell->imageAreaView->frame(), (kit::Rect{0, cell->playView->frame().maxY() + 10, W, 66}));
    EXPECT_EQ(pictures[0]->frame(), (kit::Rect{16, 0, 66, 66}));
    // The margin of 16, a picture of 66 and a gap of 10 make 92.
    EXPECT_EQ(pictures[1]->frame(), (kit::Rect{92, 0, 66, 66}));
    EXPECT_EQ(std::dynamic_pointer_cast<DiscussImageView>(pictures[1])->url, "http://img.vantrel.test/post/2.jpg");
    // The bar: tags on top, the day and the count under them.
    EXPECT_EQ(cell->bottomView->frame(), (kit::Rect{0, cell->imageAreaView->frame().maxY() + 14, W, 66}));
    // The tags take the top 32 points. Without them the day moves up to 0 and the bar shrinks from
    // 66 to 34, as the second card shows.
    EXPECT_EQ(cell->timeDistance->frame().y, 32);
    EXPECT_EQ(cell->timeDistance->text(), "2026-12-01");
    EXPECT_EQ(cell->commentBtn->frame().y, 32);
    // 1234 comments are shortened to thousands with one decimal.
    EXPECT_EQ(cell->commentBtn->number->text(), "1.2k");
    const auto tags = tagLabels(*cell);
    ASSERT_EQ(tags.size(), 3u);
    const kit::Font font = kit::Font::system(13);
    EXPECT_EQ(tags[0]->frame().x, 13);
    EXPECT_DOUBLE_EQ(tags[0]->frame().width, kit::TextMetrics::width("用车", font));
    // A tag is as wide as its text, and the next one starts 12.5 points after it.
    EXPECT_DOUBLE_EQ(tags[1]->frame().x, tags[0]->frame().maxX() + 12.5);
    EXPECT_DOUBLE_EQ(tags[1]->frame().width, kit::TextMetrics::width("自驾游", font));
    EXPECT_DOUBLE_EQ(tags[2]->frame().maxX(), W - 13);  // the long last tag is cut at the margin
    EXPECT_EQ(cell->bottomView->subviews().size(), 2u + 3u + 2u);  // day, count, tags and two lines
    // The card fits the row the list gives it.
    EXPECT_LE(cell->bottomView->frame().maxY(), SearchPostView::rowHeight(row, W));

    // The same cell with one picture and no tags, clip or day.
    auto again = cardOf(Value{{"id", 6}, {"content", "一张图"}, {"images", Value::array({"http://img.vantrel.test/post/3.jpg"})}});
    // The table hands out the very same cell, which is what gives the next checks their point:
    // everything the first row put there must be gone.
    ASSERT_EQ(again, cell);
    EXPECT_FALSE(cell->playView);
    ASSERT_EQ(cell->imageAreaView->subviews().size(), 1u);
    EXPECT_EQ(cell->imageAreaView->frame().height, 143);
    // With no bubble in between, the pictures hang directly from the text.
    EXPECT_EQ(cell->imageAreaView->frame().y, cell->content->frame().maxY() + 10);
    EXPECT_EQ(cell->imageAreaView->subviews()[0]->frame(), (kit::Rect{16, 0, 190, 143}));
    EXPECT_TRUE(tagLabels(*cell).empty());
    EXPECT_EQ(cell->bottomView->subviews().size(), 2u);  // no line is left behind
    EXPECT_EQ(cell->bottomView->frame().height, 34);
    EXPECT_EQ(cell->timeDistance->frame().y, 0);
    // A row without a createtime must clear the day of the row before.
    EXPECT_EQ(cell->timeDistance->text(), "");

    auto plain = cardOf(Value{{"id", 7}, {"content", "没有图"}});
    EXPECT_TRUE(plain->imageAreaView->hidden);
    // The hidden picture area takes no room: the bar follows the text at the same 14 points it
    // otherwise keeps from the pictures.
    EXPECT_EQ(plain->bottomView->frame().y, plain->content->frame().maxY() + 14);
}

TEST_F(SearchPostViewTest, TheSearchWordsShowInRedAndATapOpensThePost) {
    open("油耗");
    EXPECT_EQ(host->list->searchKey, Value::array({"油耗"}));
    // The first post need not have the word in its content, so the first one that does is looked
    // up.
    int section = -1;
    for (std::size_t i = 0; i < host->list->dataArray.size() && section < 0; ++i) {
        if (host->list->dataArray.at(i)["content"].stringValue().find("油耗") != std::string::npos) section = int(i);
    }
    ASSERT_GE(section, 0);
    const Value row = host->list->dataArray.at(std::size_t(section));
    auto cell = cellAt(section);
    ASSERT_TRUE(cell);
    const std::string content = row["content"].stringValue();
    ASSERT_TRUE(cell->content->hasAttributedText());
    const kit::AttributedString& shown = cell->content->attributedText();
    // Marking changes only the attributes; the text itself stays as the row sent it.
    EXPECT_EQ(shown.string(), content);
    // find() counts UTF-8 bytes while the attributes are indexed in UTF-16 units. A word after
    // three Chinese characters is at byte 9 but at unit 3. Its own two characters take one unit
    // each, hence at and at + 1.
    const std::size_t at = kit::text::utf16Length(std::string_view(content).substr(0, content.find("油耗")));
    EXPECT_EQ(shown.attributesAt(at).color, kit::Color::red());
    EXPECT_EQ(shown.attributesAt(at + 1).color, kit::Color::red());
    // The character before the word must not be red; a word at the very start has none before it.
    if (at > 0) {
        EXPECT_NE(shown.attributesAt(at - 1).color, kit::Color::red());
    }

    ASSERT_TRUE(driver->tap(cell->content));
    ASSERT_EQ(host->opened.size(), 1u);
    const auto& o = host->opened[0];
    EXPECT_EQ(o.postID, row["id"].intValue());
    EXPECT_EQ(o.userName, row["nickname"].stringValue());
    // 0 is expected whichever section the loop above found; the post is told by its id, not by
    // this index.
    EXPECT_EQ(o.index, 0);
    EXPECT_EQ(o.postUID, row["uid"].stringValue());
    EXPECT_EQ(o.title, row["topic"].stringValue());
    EXPECT_EQ(o.content, content);
    EXPECT_FALSE(o.isFinePost);
    // The tapped row must not stay selected.
    EXPECT_TRUE(host->list->discussTable->indexPathsForSelectedRows().empty());
}

TEST_F(SearchPostViewTest, ThePictureShowsTheWordInRedAndTheRestInBlack) {
    useAssets();
    open("油耗 省油");
    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    driver->settle();
    auto shot = kit::render::renderWindow(*driver->window(), 2);
    // The picture is saved only when this variable names a folder; the checks below run either
    // way.
    if (const char* dir = std::getenv("VANTREL_PICTURE_DIR")) {
        kit::render::writePng(*shot, std::string(dir) + "/search-post-results.png");
    }
    // The picture is of the whole window, so the label's bounds are converted out of its own
    // coordinates before pixels are counted in it.
    const kit::Rect text = cell->content->convertRect(cell->content->bounds(), nullptr);
    const testsupport::Rgb red{255, 0, 0};
    const testsupport::Rgb black{0, 0, 0};
    // Counts pixels near the colour instead of comparing pictures, because the smoothed edges of
    // letters blend with the background.
    EXPECT_GT(testsupport::countLike(*shot, text, red, 60), 10);
    EXPECT_GT(testsupport::countLike(*shot, text, black, 60), 10);
}

TEST_F(SearchPostViewTest, ScrollingDownAsksForTheNextPagesUntilAShortOne) {
    open("的", {375, 667});
    auto& list = *host->list;
    EXPECT_EQ(list.dataArray.size(), 15u);
    // The second page adds 15 rows and the third only 10. That is short of a full page, so the
    // host ends the paging there.
    for (std::size_t expected : {30u, 40u}) {
        ASSERT_TRUE(driver->scrollToBottom(list.discussTable, 60));
        driver->advance(0.5);
        ASSERT_TRUE(driver->waitUntil([&] { return list.dataArray.size() == expected; })) << expected;
        driver->advance(1);
    }
    // Exactly two calls, for pages 2 and 3, both with list type 0; the first page was asked for by
    // the host itself.
    EXPECT_EQ(host->loadMoreCalls, (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(list.page, 3);
    EXPECT_EQ(list.footer->state(), TugloadComponent::NoMoreData);
    // Once the footer says there is no more, reaching the bottom must not ask again.
    ASSERT_TRUE(driver->scrollToBottom(list.discussTable, 60));
    driver->advance(1);
    EXPECT_EQ(host->loadMoreCalls.size(), 2u);
}

TEST_F(SearchPostViewTest, OneClipPlaysAtATimeAndAnUnknownStatusIsNoError) {
    // Monitoring starts before the list opens, and the test waits until the status is known, so
    // the first tap does not meet an unknown network.
    kit::Reachability::shared().startMonitoring();
    open("油耗", {375, 667});
    ASSERT_TRUE(driver->waitUntil(
        [] { return kit::Reachability::shared().status() != kit::Reachability::Status::Unknown; }, 2));
    const std::vector<int> clips = rowsWithClips();
    // One clip is to play, and a second card is to be tapped meanwhile.
    ASSERT_GE(clips.size(), 2u);
    auto first = cellAt(clips[0]);
    ASSERT_TRUE(first && first->playView);
    ASSERT_TRUE(driver->tap(first->playView->playBtn));
    EXPECT_EQ(host->list->voiceRow, clips[0]);

    // The bubble need not move at once after the tap, so the test waits for it.
    ASSERT_TRUE(driver->waitUntil([&] { return first->playView->isAnimating(); }));
    auto player = ZHRecordTool::shareZHRecordTool();
    EXPECT_TRUE(player->isPlaying);

    // A status the player cannot tell yet is no failure; a failed stream is.
    kit::ProgressHUD::dismiss();
    // The status is handed to the player by hand while the clip plays, so the bubble must go on
    // moving and no network error may appear.
    player->NetPlayStatusBlocks(ZHRecordTool::kNetUnknown);
    EXPECT_NE(kit::ProgressHUD::status(), "网络异常");
    EXPECT_TRUE(first->playView->isAnimating());

    // A tap on another card while the clip plays only stops it.
    auto second = cellAt(clips[1]);
    ASSERT_TRUE(second && second->playView);
    ASSERT_TRUE(driver->tap(second->playView->playBtn));
    EXPECT_FALSE(player->isPlaying);
    EXPECT_FALSE(second->playView->isAnimating());
    // voiceRow moves to the tapped card although its clip does not start.
    EXPECT_EQ(host->list->voiceRow, clips[1]);
    // A second later there is still no sound, so the tap has not merely put off the start of the
    // other clip.
    driver->advance(1);
    EXPECT_FALSE(player->isPlaying);
    // Scrolling to the second card may have given this cell to a row without a clip, and then it
    // has no bubble to check.
    if (first->playView) {
        EXPECT_FALSE(first->playView->isAnimating());
    }

    // Without a network the tapped clip fails with the error.
    kit::Reachability::shared().simulate(kit::Reachability::Status::NotReachable);
    ASSERT_TRUE(driver->waitUntil(
        [] { return kit::Reachability::shared().status() == kit::Reachability::Status::NotReachable; }, 2));
    // Nothing is playing now, so this tap tries to start the clip instead of stopping one.
    ASSERT_TRUE(driver->tap(second->playView->playBtn));
    EXPECT_EQ(kit::ProgressHUD::status(), "网络异常");
    EXPECT_FALSE(second->playView->isAnimating());
}

TEST_F(SearchPostViewTest, TheEmptyStatesSayWhatIsMissing) {
    open("油耗");
    auto& list = *host->list;
    struct Case {
        std::int64_t type;
        std::string text;
        bool refreshLabel;
        bool followButton;
    };
    for (const Case& c : {Case{0, "暂时还没有数据噢～", false, false}, Case{1, "当前网络不可用，请检查", true, false},
                          Case{3, "关注了专区，就可以在这里看到帖子啦~", false, true}}) {
        SCOPED_TRACE(c.type);
        // The same list goes through all the types in turn, so each call must also undo what the
        // one before showed: the refresh label of type 1 must be gone again for type 3.
        list.noNetworkWithtype(c.type);
        ASSERT_TRUE(list.noNetoworkVew);
        EXPECT_FALSE(list.noNetoworkVew->hidden);
        EXPECT_EQ(list.noNetoworkVew->textLabel->text(), c.text);
        // A label that was never made and one that is hidden both count as not shown, whereas the
        // button counts as soon as it exists.
        EXPECT_EQ(list.noNetoworkVew->freshLabel && !list.noNetoworkVew->freshLabel->hidden, c.refreshLabel);
        EXPECT_EQ(bool(list.noNetoworkVew->focusBtn), c.followButton);
    }
    // The notice leaves the top 155 points of the list free and fills the rest: of the list's 504
    // points, 349 remain.
    EXPECT_EQ(list.noNetoworkVew->frame(), (kit::Rect{0, 155, 320, 568 - 155 - 64}));
}

TEST_F(SearchPostViewTest, BadRowsShowAsWellAsTheyCanAndNeverStopTheList) {
    open("油耗");
    std::string huge;
    for (int i = 0; i < 1500; ++i) huge += "油耗😀Ｓ";
    auto& list = *host->list;
    // Six rows: four that are no dictionary, one whose fields are of the wrong type or far too
    // long, and one with a number as content and no usable picture.
    list.dataArray = Value::array({1, "一行", Value(), Value::array({"content"}),
                                   Value{{"content", huge},
                                         {"images", "a.jpg"},
                                         {"tags", Value::array({1, "", huge})},
                                         {"voice", 5},
                                         {"vlength", -30},
                                         {"createtime", huge}},
                                   Value{{"content", 42}, {"images", Value::array({Value(), 7})}, {"id", "x"}}});
    // The search words are just as broken: an empty one, a number, an emoji, a full-width letter
    // and one as long as the whole text.
    list.searchKey = Value::array({"", 3, "😀", "Ｓ", huge});
    list.discussTable->reloadData();
    driver->settle();
    for (int section = 0; section < 6; ++section) {
        SCOPED_TRACE(section);
        auto cell = cellAt(section);
        ASSERT_TRUE(cell);
        // However bad the row, the text must end within the height the list gives it.
        EXPECT_LE(cell->content->frame().maxY(), SearchPostView::rowHeight(list.dataArray.at(std::size_t(section)), 320));
        for (const auto& tag : tagLabels(*cell)) EXPECT_LE(tag->frame().maxX(), 320 - 13);
        // A tap on each card must do no harm either, as the loop goes on to the next row with the
        // same list.
        ASSERT_TRUE(driver->tap(cell->timeDistance));
    }
    // The long text is cut at three lines and still marks its first words.
    auto cell = cellAt(4);
    // The text begins with 油, and of the search words only the longest begins with it too. Red at
    // position 0 therefore means that a match running far beyond the three visible lines is still
    // marked.
    EXPECT_EQ(cell->content->attributedText().attributesAt(0).color, kit::Color::red());
    ASSERT_TRUE(cell->playView);
    // By the card's rule of 2 × length + 60, a length of -30 comes to 0; the width must not drop
    // below that.
    EXPECT_GE(cell->playView->frame().width, 0);
}

}  // namespace
}  // namespace client::search_posts
