// The search screen's header as a person uses it: the field's 20-unit cut,
// the search key, the three kinds with their words, a word searched again
// from the list, and clearing the list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewController.h"
#include "src/news/SearchView.h"
#include "src/session/SearchHistoryFile.h"
#include "tests/src/support/ClientTest.h"

namespace client::news_test {
namespace {

using kit::Value;

// Records what the search header tells its host, and checks it beside the header's own state and
// the stored history. Text typed through the driver reaches the header, which cuts it, reports an
// emptied field, and on the search key either refuses or passes type and words to the host. The
// words are kept in three lists, one per kind, with the same index the header uses for its kinds.
// SetUp fills those lists before open builds the header, so a test that needs other words changes
// them between the two.
class SearchHeaderHost : public SearchViewDelegate {
public:
    void cancelSearch() override { ++cancels; }
    void noTextInSearch() override { ++emptied; }
    void didSearchType(std::int64_t type, const std::string& content) override { searches.emplace_back(type, content); }
    int cancels = 0;
    int emptied = 0;
    std::vector<std::pair<std::int64_t, std::string>> searches;
};

// Puts the header alone in a bare view controller, with the recorder as its delegate, so no result
// list or request takes part.
class SearchViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The word written last is read back first: 旧词 and then 巡峰 come out as 巡峰, 旧词.
        for (const char* w : {"旧词", "巡峰"}) SearchHistoryFile::writeSearchHistoryAtIndex(0, w);
        SearchHistoryFile::writeSearchHistoryAtIndex(1, "保养");
        SearchHistoryFile::writeSearchHistoryAtIndex(2, "澜岳");
    }
    void TearDown() override {
        // The driver goes before the base class takes down what the test ran on.
        driver.reset();
        ClientTest::TearDown();
    }
    // Called by the tests themselves rather than by SetUp, which leaves them room to alter the
    // history first.
    void open() {
        screen = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(screen);
        header = SearchView::initWithFrame(screen->view()->bounds());
        host = std::make_shared<SearchHeaderHost>();
        header->delegate = host;
        screen->view()->addSubview(header);
        driver->settle();
    }
    std::shared_ptr<kit::TextField> field() const { return header->search->searchField(); }
    // Reads the history afresh through SearchHistoryFile instead of from the header, so that the
    // stored words and the shown ones can be compared when they differ.
    std::vector<std::string> stored(int index) const {
        std::vector<std::string> out;
        const Value words = SearchHistoryFile::getSearchHistoryAtIndex(index);
        for (std::size_t i = 0; i < words.size(); ++i) out.push_back(words.at(i).stringValue());
        return out;
    }
    // The table and the clear button belong together; one of them hidden is enough to make this
    // false.
    bool historyShows() const { return !header->table->hidden && !header->clearBtn->hidden; }

    std::shared_ptr<kit::ViewController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<SearchView> header;
    std::shared_ptr<SearchHeaderHost> host;
};

TEST_F(SearchViewTest, TheFieldKeepsTwentyUnitsOfWholeCharactersAndTellsWhenItEmpties) {
    open();
    EXPECT_TRUE(field()->isFirstResponder());
    EXPECT_EQ(field()->placeholder, "搜索汽车资讯");

    struct Case {
        const char* name;
        std::string typed;
        std::string kept;
    };
    // The limit counts UTF-16 units, in which the emoji takes two. After 19 letters it would reach
    // 21, so it is dropped whole and 19 remain. After 18 it ends at exactly 20 and stays, and only
    // the x is lost. The Chinese text shows that bytes are not counted: 20 characters remain,
    // though they take 60 bytes in UTF-8.
    const std::vector<Case> cases{
        {"twenty-one letters", std::string(21, 'a'), std::string(20, 'a')},
        {"an emoji across the limit", std::string(19, 'b') + "😀", std::string(19, 'b')},
        {"an emoji ending at the limit", std::string(18, 'c') + "😀x", std::string(18, 'c') + "😀"},
        {"Chinese", "一二三四五六七八九十一二三四五六七八九十多", "一二三四五六七八九十一二三四五六七八九十"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->clearText(field())) << c.name;
        ASSERT_TRUE(driver->type(field(), c.typed)) << c.name;
        EXPECT_EQ(header->search->text(), c.kept) << c.name;
    }
    // A long paste is cut the same way.
    ASSERT_TRUE(driver->clearText(field()));
    ASSERT_TRUE(driver->paste(field(), std::string(30, 'd')));
    EXPECT_EQ(header->search->text(), std::string(20, 'd'));
    // The clearing above has already told the host a number of times, so the checks below count
    // from here.
    const int emptiedSoFar = host->emptied;

    // Deleting the last character tells the host once; typing again tells it nothing.
    ASSERT_TRUE(driver->clearText(field()));
    ASSERT_TRUE(driver->type(field(), "x"));
    ASSERT_TRUE(driver->deleteBackward(field()));
    // Two more: one for clearing the twenty letters, one for deleting the single x.
    EXPECT_EQ(host->emptied, emptiedSoFar + 2);
    ASSERT_TRUE(driver->type(field(), "yz"));
    EXPECT_EQ(host->emptied, emptiedSoFar + 2);
    // Typing and pasting alone start no search; that takes the search key.
    EXPECT_TRUE(host->searches.empty());

    ASSERT_TRUE(driver->tap("取消"));
    EXPECT_EQ(host->cancels, 1);
}

TEST_F(SearchViewTest, TheSearchKeyRefusesBlankTextAndRecordsTheWordAsTyped) {
    open();
    EXPECT_EQ(header->historyDataSource, (std::vector<std::string>{"巡峰", "旧词"}));
    // Empty, spaces only, and spaces round a line break all count as blank.
    for (const std::string blank : {"", "   ", " \n "}) {
        ASSERT_TRUE(driver->clearText(field()));
        if (!blank.empty()) {
            ASSERT_TRUE(driver->paste(field(), blank));
        }
        ASSERT_TRUE(driver->pressReturn(field()));
        EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
        EXPECT_EQ(kit::ProgressHUD::status(), "搜索内容不能为空");
        // Takes the error down so the next blank text has to raise its own.
        kit::ProgressHUD::dismiss();
    }
    EXPECT_TRUE(host->searches.empty());
    EXPECT_EQ(stored(0), (std::vector<std::string>{"巡峰", "旧词"}));
    // A refusal leaves the field focused for another try, whereas an accepted search gives the
    // focus up, as checked further down.
    EXPECT_TRUE(field()->isFirstResponder());

    ASSERT_TRUE(driver->clearText(field()));
    ASSERT_TRUE(driver->type(field(), " 车展 "));
    ASSERT_TRUE(driver->pressReturn(field()));
    ASSERT_EQ(host->searches.size(), 1u);
    // Blankness is judged without the spaces, but the word is passed on and stored with them.
    EXPECT_EQ(host->searches[0], (std::pair<std::int64_t, std::string>{0, " 车展 "}));
    EXPECT_FALSE(field()->isFirstResponder());
    EXPECT_EQ(stored(0), (std::vector<std::string>{" 车展 ", "巡峰", "旧词"}));
    EXPECT_EQ(header->historyDataSource, stored(0));
    EXPECT_TRUE(driver->sees(" 车展 "));

    // 社区 searches posts, and the word goes to the post words.
    ASSERT_TRUE(driver->tap("社区"));
    // The field was not cleared after the last search, so these characters join the earlier text
    // and the search is for both together.
    ASSERT_TRUE(driver->type(field(), "+\"\\"));
    ASSERT_TRUE(driver->pressReturn(field()));
    EXPECT_EQ(host->searches.back(), (std::pair<std::int64_t, std::string>{1, " 车展 +\"\\"}));
    EXPECT_EQ(stored(1).front(), " 车展 +\"\\");
    // Still the three news words: the post search added nothing to them.
    EXPECT_EQ(stored(0).size(), 3u);
}

TEST_F(SearchViewTest, EachKindShowsItsPlaceholderPictureAndWords) {
    // Empties the car words before the header is built, so that 车型 is the kind with nothing to
    // show.
    SearchHistoryFile::removeSearchHistoryAtIndex(2);
    open();
    struct Case {
        const char* tap;
        std::string placeholder;
        std::vector<std::string> words;
        const char* picture;
    };
    // The header opens on 资讯, so starting with 社区 makes the first tap a real change, and the last
    // case comes back to the opening kind.
    const std::vector<Case> cases{
        {"社区", "搜索社区帖子", {"保养"}, "search_community_select"},
        {"车型", "搜索车型", {}, "search_car_select"},
        {"资讯", "搜索汽车资讯", {"巡峰", "旧词"}, "search_news_select"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->tap(c.tap)) << c.tap;
        EXPECT_EQ(field()->placeholder, c.placeholder) << c.tap;
        EXPECT_EQ(header->historyDataSource, c.words) << c.tap;
        // With no words, both the table and the clear button have to go.
        EXPECT_EQ(historyShows(), !c.words.empty()) << c.tap;
        EXPECT_EQ(header->currentSelectBtn->zanImage->image->name(), c.picture) << c.tap;
        // Counts the highlighted pictures over the three buttons; a count of 2 would mean the kind
        // left behind kept its highlight.
        int selected = 0;
        for (int i = 0; i < 3; ++i) {
            if (header->typeButton(i)->zanImage->image->name().ends_with("_select")) ++selected;
        }
        EXPECT_EQ(selected, 1) << c.tap;
    }
    // Tapping the chosen kind again only re-applies the hidden rule.
    header->table->hidden = true;
    ASSERT_TRUE(driver->tap("资讯"));
    EXPECT_TRUE(historyShows());
    EXPECT_EQ(field()->placeholder, "搜索汽车资讯");
    EXPECT_TRUE(host->searches.empty());
}

TEST_F(SearchViewTest, SetSearchTypeChoosesTheKindAndItsWords) {
    open();
    header->setSearchType(2);
    // The header's own type equals its index, unlike the screen's searchType, which is one higher.
    EXPECT_EQ(header->searchType, 2);
    EXPECT_EQ(header->selectedIndex(), 2);
    EXPECT_EQ(field()->placeholder, "搜索车型");
    EXPECT_EQ(header->historyDataSource, (std::vector<std::string>{"澜岳"}));
    EXPECT_TRUE(driver->sees("澜岳"));
}

TEST_F(SearchViewTest, AHistoryRowSearchesAgainAndMovesItsWordFirstInTheFile) {
    open();
    ASSERT_TRUE(driver->tap("旧词"));
    ASSERT_EQ(host->searches.size(), 1u);
    EXPECT_EQ(host->searches[0], (std::pair<std::int64_t, std::string>{0, "旧词"}));
    EXPECT_EQ(header->search->text(), "旧词");
    // The word moves from second to first and is not stored twice, so the list stays two long.
    EXPECT_EQ(stored(0), (std::vector<std::string>{"旧词", "巡峰"}));
    // The shown list keeps its order until the next switch or search.
    EXPECT_EQ(header->historyDataSource, (std::vector<std::string>{"巡峰", "旧词"}));
    // The row must not stay selected once its search has begun.
    EXPECT_TRUE(header->table->indexPathsForSelectedRows().empty());
}

TEST_F(SearchViewTest, ClearingAsksFirstAndKeepsTheWordsOnCancel) {
    open();
    ASSERT_TRUE(driver->tap("清空历史记录"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->buttonTitles(), (std::vector<std::string>{"清除", "取消"}));
    // The first answer is the refusal: words and table must come through it unchanged before the
    // clearing is tried.
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_EQ(stored(0).size(), 2u);
    EXPECT_TRUE(historyShows());

    ASSERT_TRUE(driver->tap("清空历史记录"));
    ASSERT_TRUE(driver->answerAlert("清除"));
    EXPECT_TRUE(stored(0).empty());
    EXPECT_TRUE(header->historyDataSource.empty());
    // With its last word gone, the history hides as it does for a kind that never had any.
    EXPECT_FALSE(historyShows());
    EXPECT_FALSE(driver->sees("巡峰"));
    // The other kinds keep their words.
    EXPECT_EQ(stored(1), (std::vector<std::string>{"保养"}));
}

}  // namespace
}  // namespace client::news_test
