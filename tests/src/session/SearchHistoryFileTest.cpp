// Visited boards: newest first, ten at most, a repeat moved to the front, the
// answer that tells whether anything changed, and what is never recorded.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/session/SearchHistoryFile.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class SearchHistoryFileTest : public kit::testsupport::FoundationTest {
protected:
    static kit::Value board(const std::string& name, const char* id) {
        return kit::Value{{"tagName", name}, {"tagID", id}};
    }
    static std::string ids() {
        std::string out;
        const kit::Value list = SearchHistoryFile::getScanPlateHistory();
        for (const kit::Value& e : list.arr()) out += e["tagID"].str() + " ";
        return out;
    }
};

TEST_F(SearchHistoryFileTest, TenBoardsNewestFirstAndTheAnswerSaysWhetherItChanged) {
    EXPECT_TRUE(SearchHistoryFile::getScanPlateHistory().isNull());
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("越野专区", 3));
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array({board("越野专区", "3")}));
    EXPECT_TRUE(SearchHistoryFile::hasScanPlateHistoryWithName("越野专区", 3));

    for (int id = 1; id <= 12; ++id) {
        EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName(kit::text::format("板%d", id), id));
    }
    EXPECT_EQ(ids(), "12 11 10 9 8 7 6 5 4 3 ");
    // A board further down moves to the front, without a copy.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("板6", 6));
    EXPECT_EQ(ids(), "6 12 11 10 9 8 7 5 4 3 ");
    // Same id under another name is another entry.
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("改名", 6));
    EXPECT_EQ(ids(), "6 6 12 11 10 9 8 7 5 4 ");

    SearchHistoryFile::removeScanPlateHistory();
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array());
}

TEST_F(SearchHistoryFileTest, NamelessBoardsBoardZeroAndDamagedListsAreSafe) {
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("", 5));
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("零", 0));
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("负", -4));
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath(SearchHistoryFile::kFile)));
    SearchHistoryFile::removeScanPlateHistory();
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath(SearchHistoryFile::kFile)));

    ASSERT_TRUE(kit::file::writeAtomically(kit::Sandbox::documentPath(SearchHistoryFile::kFile), "\x01garbage"));
    EXPECT_FALSE(SearchHistoryFile::hasScanPlateHistoryWithName("🚗🚗", 9));
    EXPECT_EQ(SearchHistoryFile::getScanPlateHistory(), kit::Value::array({board("🚗🚗", "9")}));
}

}  // namespace
}  // namespace client
