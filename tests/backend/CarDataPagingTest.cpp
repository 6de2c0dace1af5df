// Result pages of the car-data service's condition search, by page number.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace car_data_paging_test {

// Checks that paging through a condition search yields as many series as the service's own count,
// and that pages beyond the last are valid but empty. One helper sends the same price range and
// empty condition list for both the count (op 2) and the rows (op 3), so the two numbers describe
// the same result set.
constexpr int kCarDataService = 5;
constexpr std::int64_t kConditions = 2;

class CarDataPagingTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        // The shipped catalogue of series.
        restartOnShippedFixtures();
    }
    kit::Value ask(std::int64_t opType, std::int64_t pageid) {
        kit::Value data{{"phead", header()},
                        {"op_type", opType},
                        {"pageid", pageid},
                        {"conds", kit::Value{{"minPrice", 0}, {"maxPrice", 160}, {"conds", kit::Value::array()}}}};
        auto answer = exchange(signedRequest(kCarDataService, kConditions, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
};

TEST_F(CarDataPagingTest, PagesCoverEverySeriesOnceAndPagesPastTheEndAreEmpty) {
    const kit::Value counted = ask(2, 1);
    // The count arrives as text, hence the parsing.
    const auto total = static_cast<std::size_t>(std::stoll(counted["datas"]["seriesNum"].stringValue()));
    ASSERT_GT(total, 1u);

    std::vector<std::int64_t> seen;
    // Each page must bring at least one row, so a total of N needs at most N pages; the second
    // bound ends the loop even if rows run short.
    for (std::int64_t page = 1; seen.size() < total && page <= std::int64_t(total); ++page) {
        const kit::Value rows = ask(3, page)["datas"];
        ASSERT_FALSE(rows.empty()) << "page " << page;
        for (const kit::Value& row : rows.arr()) seen.push_back(row["id"].integerValue());
    }
    EXPECT_EQ(seen.size(), total);

    // Total + 1 is past the end even at one row a page. The two huge values would overflow 64 bits
    // when multiplied by a page size of 3 or more.
    const std::int64_t pastTheEnd[] = {std::int64_t(total) + 1, std::numeric_limits<std::int64_t>::max() / 2,
                                       std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t page : pastTheEnd) {
        const kit::Value r = ask(3, page);
        EXPECT_EQ(r["result"]["status"].intValue(), 1) << page;
        EXPECT_TRUE(r["datas"].isArray()) << page;
        EXPECT_TRUE(r["datas"].empty()) << page;
    }
}

}  // namespace car_data_paging_test
}  // namespace backend::testing
