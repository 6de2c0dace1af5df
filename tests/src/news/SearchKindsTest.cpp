// Articles and posts on the search screen: each kind in its own list with
// the search words in red, the hidden lists keeping their rows and pages,
// a late page of another kind dropped, and what a tapped result opens.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/foundation/Screen.h"
#include "kit/render/Render.h"
#include "kit/render/TextPainter.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "src/news/ArticleCollectCell.h"
#include "kit/ui/ProgressHUD.h"
#include "src/news/ArticleCollectView.h"
#include "src/news/DetailsViewController.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsGroupController.h"
#include "src/news/SearchPostView.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "tests/src/news/SearchScreenTest.h"

namespace client::news_test {
namespace {

using backend::Fault;
using backend::Operation;
using kit::Value;

// Drives the search screen through its kinds and checks which request goes out, which list is
// shown and what each list holds afterwards. A test opens the screen, searches through the helpers
// of the base fixture, then reads the rows, page and search words straight from the list views
// behind articleList and postList. Those views stay with the screen from one search to the next,
// so what an article search left behind can still be checked after a post search. Replies come
// from a scripted backend, which can also hold one back to make it late.
class SearchKindsTest : public SearchScreenTest {
protected:
    // The base set-up runs first. The post screens are then registered for every test here, since
    // the last one expects a tapped post to show a DiscussDetailController.
    void SetUp() override {
        SearchScreenTest::SetUp();
        registerPostScreens();
    }
    // Needs an open screen. The cast gives null if the list's view is of another class, and the
    // tests dereference the result directly.
    std::shared_ptr<ArticleCollectView> articles() const {
        return std::dynamic_pointer_cast<ArticleCollectView>(screen->articleList->view());
    }
    std::shared_ptr<SearchPostView> posts() const {
        return std::dynamic_pointer_cast<SearchPostView>(screen->postList->view());
    }
    // The texts drawn in red on screen.
    std::set<std::string> redTexts() const {
        // A set, so a word marked in ten rows is one entry and count() gives 0 or 1. A run is
        // entered with its whole text: the word is found only if the red part is exactly that
        // word.
        std::set<std::string> out;
        // The dynamic_cast in this filter is what makes the unchecked static cast in the inner
        // loop valid.
        for (const auto& v : driver->findIf([](kit::View& v) { return dynamic_cast<kit::Label*>(&v) != nullptr; })) {
            for (const auto& run : std::static_pointer_cast<kit::Label>(v)->attributedText().runs()) {
                if (run.attributes.color == kit::Color::red()) out.insert(run.text);
            }
        }
        return out;
    }
    // The driver takes shared pointers while the list hands out a reference, so the owner is
    // recovered from the object itself.
    std::shared_ptr<kit::TableView> tableOf(SearchResultList& list) const {
        return std::static_pointer_cast<kit::TableView>(list.table().shared_from_this());
    }
    // The first section of the article list whose row has this "type".
    int sectionOfType(int type) const {
        // Each article has a section of its own with a single row 0, so the index in dataSource is
        // also the section to tap. With no match the result is -1, which callers must rule out
        // before casting it to an unsigned index.
        const Value& rows = articles()->dataSource;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows.at(i).get("type").intValue() == type) return int(i);
        }
        return -1;
    }
};

TEST_F(SearchKindsTest, EachKindShowsItsOwnListWithTheWordsInRed) {
    // opType is one number with three uses: it is sent as op_type, kept as the screen's
    // searchType, and picks the list in listOfKind.
    struct Case {
        const char* kind;
        std::string text;
        int opType;
        std::string list;
    };
    const std::vector<Case> cases{
        {"资讯", "澜岳", 1, "articles"},
        {"社区", "油耗", 2, "posts"},
        {"车型", "北辰", 3, "cars"},
    };
    openFromNewsTab();
    for (const Case& c : cases) {
        // Without this, searches() would still hold the requests of the kinds before, and index 0
        // would not be this round's.
        backend().clearRequests();
        // The history only grows within the loop, so its size before the search is the index of
        // the first message the search adds: with 2 entries before, the new one is at index 2.
        const std::size_t hudsBefore = kit::ProgressHUD::history().size();
        searchFor(c.kind, c.text);
        // An ASSERT rather than an EXPECT, as the next lines read element 0.
        ASSERT_EQ(searches().size(), 1u) << c.kind;
        EXPECT_EQ(searches()[0]["op_type"].intValue(), c.opType) << c.kind;
        EXPECT_EQ(searches()[0]["pageid"].intValue(), 1) << c.kind;
        EXPECT_EQ(kit::ProgressHUD::history().at(hudsBefore), "spinner:搜索中...") << c.kind;
        EXPECT_EQ(shownLists(), (std::vector<std::string>{c.list})) << c.kind;
        EXPECT_EQ(screen->searchType, c.opType);
        SearchResultList& shown = *screen->listOfKind(c.opType);
        EXPECT_GT(shown.rowCount(), 0u) << c.kind;
        // Car series are not highlighted.
        EXPECT_EQ(redTexts().count(c.text), c.opType == 3 ? 0u : 1u) << c.kind;
    }
    // The hidden lists keep their rows.
    EXPECT_GT(articles()->dataSource.size(), 0u);
    EXPECT_GT(posts()->dataArray.size(), 0u);
    // Two searches of other kinds came after this word, and neither may replace the words the
    // article list marks.
    EXPECT_EQ(articles()->searchKey, Value::array({Value("澜岳")}));
}

// A found article's title takes up to two lines of its box, on a wide screen
// and a narrow one: a title longer than that is cut at the second line's end.
TEST_F(SearchKindsTest, AFoundTitleShowsTwoLinesBeforeItIsCut) {
    // The titles shown that need two lines or more, and how many of them need more.
    auto twoLineTitles = [&](int& cut) {
        // Checks the drawing of each title it counts and returns the count. It looks at visible
        // cells only, so titles further down the list are not included.
        int twoLines = 0;
        // Reset here because the same variable is handed in for both searches of a round.
        cut = 0;
        for (const auto& row : tableOf(*screen->articleList)->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<ArticleCollectCell>(row);
            if (!cell) continue;
            const kit::Label& title = *cell->titleLabel;
            SCOPED_TRACE(title.text());
            const double wide = title.bounds().width;
            // Measures the title with no line limit at the width it really has. The attributed
            // text is measured when there is one, because that is what a title with marked words
            // shows.
            const std::size_t needs =
                (title.hasAttributedText() ? kit::TextMetrics::layout(title.attributedText(), title.font, wide)
                                           : kit::TextMetrics::layout(title.text(), title.font, wide))
                    .lines.size();
            if (needs < 2) continue;
            ++twoLines;
            // The comparison adds 1 or 0. A title needing 3 lines raises cut, must report itself
            // truncated and must still draw 2 lines; one needing exactly 2 draws 2 and is not
            // truncated.
            cut += needs > 2;
            EXPECT_EQ(title.isTruncated(), needs > 2);
            // linesSet() is a running total, so only the difference around this one rendering
            // tells how many lines the title drew.
            const std::size_t before = kit::render::TextPainter::linesSet();
            EXPECT_TRUE(kit::render::renderView(title));
            EXPECT_EQ(kit::render::TextPainter::linesSet() - before, 2u) << "lines drawn";
        }
        return twoLines;
    };
    for (const double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        // The screen and driver of the round before are let go before launch is called with
        // another width.
        screen.reset();
        driver.reset();
        launch(true, {width, 568});
        openFromNewsTab();
        int cut = 0;
        searchFor("资讯", "保养");
        EXPECT_GT(twoLineTitles(cut), 0);
        // One scripted row with a very long title replaces the made-up feed, which allows exact
        // counts: one title of two lines or more, and that same one cut.
        backend().script(Operation(kQA, 31, 1),
                         rowsOf("articles", 1, "小保养自己做：机油滤芯、空气滤芯和空调滤芯的更换全过程，工具、耗材与费用一次说清"));
        searchFor("资讯", "保养");
        EXPECT_EQ(twoLineTitles(cut), 1);
        EXPECT_EQ(cut, 1);
    }
}

TEST_F(SearchKindsTest, AReplyWithoutKeywordKeepsTheWordsInRed) {
    openWithType(2);
    EXPECT_EQ(field()->placeholder, "搜索社区帖子");
    searchFor("社区", "油耗");
    EXPECT_EQ(posts()->searchKey, Value::array({Value("油耗")}));
    // This reply brings posts but no keyword, so the words set by the first search have to survive
    // it.
    backend().script(Operation(kQA, 31, 2), rowsOf("posts", 3, "油耗"));
    searchFor("社区", "油耗");
    // Three rows prove that the second reply has arrived; otherwise the checks below could pass on
    // what the first search left.
    EXPECT_EQ(posts()->dataArray.size(), 3u);
    EXPECT_EQ(posts()->searchKey, Value::array({Value("油耗")}));
    EXPECT_EQ(redTexts().count("油耗"), 1u);
}

TEST_F(SearchKindsTest, ANewSearchResetsOnlyItsOwnKindsPage) {
    openFromNewsTab();
    // A source's name finds a quarter of the made-up feed: 15, 15, 7.
    searchFor("资讯", "范特尔原创");
    loadMore(*screen->articleList);
    EXPECT_EQ(articles()->dataSource.size(), 30u);
    EXPECT_EQ(articles()->page, 2);

    // A search of another kind must leave the article list's 30 rows and its page 2 alone.
    searchFor("社区", "油耗");
    EXPECT_EQ(shownLists(), (std::vector<std::string>{"posts"}));
    EXPECT_EQ(articles()->page, 2);
    EXPECT_EQ(articles()->dataSource.size(), 30u);

    // The article words come back with the kind; a row searches again from page 1.
    ASSERT_TRUE(driver->clearText(field()));
    ASSERT_TRUE(driver->tap("资讯"));
    // Cleared after the kind is tapped and before the row is, so the single search counted below
    // is the one the row started.
    backend().clearRequests();
    ASSERT_TRUE(driver->tap("范特尔原创"));
    settleReplies();
    EXPECT_EQ(searches().size(), 1u);
    EXPECT_EQ(searches()[0]["pageid"].intValue(), 1);
    EXPECT_EQ(articles()->page, 1);
    // 15 rows and not 45: the first page replaces the 30 old rows instead of being added to them.
    EXPECT_EQ(articles()->dataSource.size(), 15u);
    EXPECT_EQ(shownLists(), (std::vector<std::string>{"articles"}));
}

TEST_F(SearchKindsTest, ALatePageOfAnotherKindIsDroppedAndAskedForAgain) {
    openFromNewsTab();
    searchFor("资讯", "范特尔原创");
    // Set only after the first search, so page 1 arrives normally and the hold catches the next
    // article request, the one for page 2.
    backend().injectFault(Operation(kQA, 31, 1), Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->scrollToBottom(tableOf(*screen->articleList), 60));
    driver->advance(1);
    // Two searches by now: page 1, answered, and page 2, still held.
    ASSERT_TRUE(driver->waitUntil([&] { return searches().size() == 2; }));
    // Waits for post rows alone, since the article reply is still held at this point.
    startSearch("社区", "油耗");
    ASSERT_TRUE(driver->waitUntil([&] { return posts()->dataArray.size() > 0; }));
    // Released only once the posts are on screen, which makes the article page a late reply of a
    // hidden kind.
    backend().releaseHeld();
    settleReplies();
    driver->advance(1);
    EXPECT_EQ(shownLists(), (std::vector<std::string>{"posts"}));
    EXPECT_EQ(articles()->dataSource.size(), 15u);
    // The page falls back from the 2 that was asked for to 1, so the next pull asks for the
    // dropped page again instead of skipping it.
    EXPECT_EQ(articles()->page, 1);
    EXPECT_FALSE(articles()->footer->isRefreshing());
    // Post rows have a "content" key, so a row without it would have come from the late article
    // reply.
    for (std::size_t i = 0; i < posts()->dataArray.size(); ++i) {
        EXPECT_TRUE(posts()->dataArray.at(i).has("content")) << "an article row among the posts";
    }
}

TEST_F(SearchKindsTest, ArticlesOpenWithAPlainPushGalleriesAndGroupsOpenTheirScreens) {
    openFromNewsTab();
    searchFor("资讯", "范特尔原创");
    const kit::Screen& display = kit::Screen::main();

    const int article = sectionOfType(1);
    ASSERT_GE(article, 0);
    ASSERT_TRUE(driver->selectRow(tableOf(*screen->articleList), {article, 0}));
    driver->settle();
    auto page = driver->visibleController<DetailsViewController>();
    ASSERT_TRUE(page);
    // The platform's push: the search screen takes no part in the transition
    // and its picture does not fly, though it is made ready.
    EXPECT_FALSE(screen->isBeginTransition);
    // The delegate is held weakly and may be of any class; a cast that gives null also passes,
    // since only the search screen itself is ruled out.
    EXPECT_NE(std::dynamic_pointer_cast<SearchViewController>(nav->delegate.lock()), screen);
    EXPECT_FALSE(page->popController);
    EXPECT_EQ(page->newsType, 1);
    EXPECT_EQ(page->fatherType, 2);
    EXPECT_EQ(page->newsInfo.get("id"), articles()->dataSource.at(std::size_t(article)).get("id"));
    ASSERT_TRUE(screen->imageView);
    // The picture's place is worked out from the section: 100 points per row below an offset of
    // 84, so section 2 gives y = 284. Its right edge is 10 points from the screen's.
    EXPECT_EQ(screen->imageView->frame(), (kit::Rect{display.width - 110, article * 100.0 + 84, 100, 70}));
    settleReplies();
    // Each opened page is closed again, because the next tap needs the article table back on
    // screen.
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    settleReplies();

    const int gallery = sectionOfType(2);
    ASSERT_GE(gallery, 0);
    ASSERT_TRUE(driver->selectRow(tableOf(*screen->articleList), {gallery, 0}));
    settleReplies();
    ASSERT_TRUE(driver->visibleController<NewsGalleryController>());
    ASSERT_TRUE(driver->back());
    settleReplies();

    const int group = sectionOfType(4);
    ASSERT_GE(group, 0);
    // Taken before the tap, to compare with what the group page was given.
    const Value groupRow = articles()->dataSource.at(std::size_t(group));
    ASSERT_TRUE(driver->selectRow(tableOf(*screen->articleList), {group, 0}));
    driver->settle();
    auto groupPage = driver->visibleController<NewsGroupController>();
    ASSERT_TRUE(groupPage);
    EXPECT_EQ(groupPage->groupID, groupRow.get("bizId").intValue());
    EXPECT_EQ(groupPage->groupTitle, groupRow.get("title").stringValue());
}

TEST_F(SearchKindsTest, APostOpensItsDetailTitledByItsAuthorAndNeverAsFine) {
    openFromNewsTab();
    searchFor("社区", "油耗");
    const Value row = posts()->dataArray.at(0);
    ASSERT_TRUE(driver->selectRow(tableOf(*screen->postList), {0, 0}));
    driver->settle();
    auto detail = driver->visibleController<DiscussDetailController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->postID, row.get("id").intValue());
    EXPECT_FALSE(detail->isFinePost);
    // The topic goes into titleString, while the title seen on screen is made from the author's
    // nickname, as the next check shows.
    EXPECT_EQ(detail->titleString, row.get("topic").stringValue());
    EXPECT_TRUE(driver->sees(row.get("nickname").stringValue() + "的主题"));
    settleReplies();
}

}  // namespace
}  // namespace client::news_test
