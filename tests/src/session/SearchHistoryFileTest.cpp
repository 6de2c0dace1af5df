// Search words per kind and visited boards: newest first, ten at most, a repeat moved to the front, the
// answer that tells whether anything changed, and what is never recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"
#include "src/session/SearchHistoryFile.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

// The fixture's helpers turn lists into short strings, so one comparison covers content, order and
// length together.
class SearchHistoryFileTest : public kit::testsupport::FoundationTest {
protected:
    // The id is text in a stored entry, although hasScanPlateHistoryWithName takes a number:
    // recording 3 must read back as "3".
    static kit::Value board(const std::string& name, const char* id) {
        return kit::Value{{"tagName", name}, {"tagID", id}};
    }
    // A blank follows every id, the last one included, so expected strings end in a space.
    static std::string ids() {
        std::string out;
        const kit::Value list = SearchHistoryFile::getScanPlateHistory();
        for (const kit::Value& e : list.arr()) out += e["tagID"].str() + " ";
        return out;
    }
};

// The brackets show where a word begins and ends, which makes the kept spaces in "[ 蓝月 ]" visible.
static std::string searchWordsAt(int index) {
    std::string out;
    const kit::Value list = SearchHistoryFile::getSearchHistoryAtIndex(index);
    for (const kit::Value& e : list.arr()) out += "[" + e.str() + "]";
    return out;
}

TEST_F(SearchHistoryFileTest, WordsMoveToTheFrontInTheFormLastTypedTenPerKind) {
    // Both before and after are written newest first, the order in which the list is read back.
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int index;
        std::string word;
        std::string after;
    };
    std::vector<std::string> ten;
    // Counting down puts w10 at the front as the newest word and leaves w1 as the oldest.
    for (int i = 10; i >= 1; --i) ten.push_back(kit::text::format("w%d", i));
    // Repeats are found without regard to case, and the new spelling wins. With ten words stored,
    // 新车 makes eleven, so w1 falls off the end. W1 instead takes out w1 first, leaving nine, and
    // then goes to the front, so w2 survives.
    const Case cases[] = {
        {"upper case replaces lower", {"bmw", "lanyue", "奥迪"}, 0, "Lanyue", "[Lanyue][bmw][奥迪]"},
        {"already first keeps the place", {"Lanyue", "bmw"}, 1, "LANYUE", "[LANYUE][bmw]"},
        {"eleventh word drops the oldest", ten, 2, "新车", "[新车][w10][w9][w8][w7][w6][w5][w4][w3][w2]"},
        {"repeat in a full list keeps ten", ten, 2, "W1", "[W1][w10][w9][w8][w7][w6][w5][w4][w3][w2]"},
        {"spaces are kept", {"a"}, 0, " 蓝月 ", "[ 蓝月 ][a]"},
        {"index 5 is the car list", {}, 5, "x", "[x]"},
        {"index -1 is the car list", {"x"}, -1, "y", "[y][x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, and some share a list in it. Without this removal the words of
        // one case would show up in the next.
        kit::file::remove(kit::Sandbox::documentPath(SearchHistoryFile::kFile));
        // Each write puts its word in front, so the list is written from its end: for {"Lanyue",
        // "bmw"} bmw goes in first and Lanyue then lands before it.
        for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) {
            SearchHistoryFile::writeSearchHistoryAtIndex(c.index, *it);
        }
        SearchHistoryFile::writeSearchHistoryAtIndex(c.index, c.word);
        EXPECT_EQ(searchWordsAt(c.index), c.after);
    }
    // The car list under indices 2, 5 and -1 is one list; the others stay apart.
    EXPECT_EQ(searchWordsAt(2), "[y][x]");
    // The last case started without a file and wrote only the car list. A kind that was never
    // written reads as null, not as an empty array.
    EXPECT_TRUE(SearchHistoryFile::getSearchHistoryAtIndex(0).isNull());
    SearchHistoryFile::writeSearchHistoryAtIndex(1, "帖子");
    // Index 7 also falls to the car list. Removing leaves an empty array there, and the words
    // under index 1 stay.
    SearchHistoryFile::removeSearchHistoryAtIndex(7);
    EXPECT_EQ(SearchHistoryFile::getSearchHistoryAtIndex(2), kit::Value::array());
    EXPECT_EQ(searchWordsAt(1), "[帖子]");
}

TEST_F(SearchHistoryFileTest, FirstWordCreatesAFileWithOnlyItsKey) {
    SearchHistoryFile::writeSearchHistoryAtIndex(0, "哈弗");
    // The whole root is compared, so an empty list written for another kind would fail here.
    const kit::Value root = *PlistStore::read(SearchHistoryFile::kFile);
    const kit::Value expected{{"article", kit::Value::array({kit::Value("哈弗")})}};
    EXPECT_EQ(root, expected);
}

TEST_F(SearchHistoryFileTest, TenBoardsNewestFirstAndTheAnswerSaysWhetherItChanged) {
    EXPECT_TRUE(SearchHistoryFile::getScanPlateHistory().isNull());
    // The call records the board as well as answering. False means the list was changed, true that
    // the board was already at the front and nothing had to move.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("越野专区", 3));
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array({board("越野专区", "3")}));
    EXPECT_TRUE(SearchHistoryFile::hasScanPlateHistoryWithName("越野专区", 3));

    // The list starts with 越野专区, which is pushed out when 板10 arrives as the eleventh entry.
    // Boards 11 and 12 then drop 板1 and 板2, so the 3 at the end of the expected ids is 板3.
    for (int id = 1; id <= 12; ++id) {
        EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName(kit::text::format("板%d", id), id));
    }
    EXPECT_EQ(ids(), "12 11 10 9 8 7 6 5 4 3 ");
    // A board further down moves to the front, without a copy.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("板6", 6));
    EXPECT_EQ(ids(), "6 12 11 10 9 8 7 5 4 3 ");
    // Same id under another name is another entry.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("改名", 6));
    // Name and id together identify an entry. The renamed board therefore counts as new, and id 3
    // drops out to keep ten.
    EXPECT_EQ(ids(), "6 6 12 11 10 9 8 7 5 4 ");

    SearchHistoryFile::removeScanPlateHistory();
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array());
}

TEST_F(SearchHistoryFileTest, NamelessBoardsBoardZeroAndDamagedListsAreSafe) {
    // False is also the answer for boards that are refused: an empty name, id zero or a negative
    // id. The answer alone can't show that nothing was recorded, so the missing file is checked
    // afterwards.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("", 5));
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("零", 0));
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("负", -4));
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath(SearchHistoryFile::kFile)));
    // Clearing a history that doesn't exist must not create the file.
    SearchHistoryFile::removeScanPlateHistory();
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath(SearchHistoryFile::kFile)));

    ASSERT_TRUE(kit::file::writeAtomically(kit::Sandbox::documentPath(SearchHistoryFile::kFile), "\x01garbage"));
    // Unreadable content counts as an empty history, and the next recorded board replaces it with
    // a valid list.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("🚗🚗", 9));
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array({board("🚗🚗", "9")}));
}

}  // namespace
}  // namespace client
