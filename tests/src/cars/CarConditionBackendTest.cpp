/*
 * Checks the search by conditions as the test backend answers it: how many series match, how the
 * matches split into pages, and what the codes of the first group let through. ask() sends one
 * request and runs the main loop until an answer is in, and groups() builds the three-part
 * condition list it takes. Counts are mainly compared with one another, so the tests do not depend
 * on the exact size of the catalogue.
 */
#include <optional>

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/testing/RealWait.h"
#include "src/net/CarRequest.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace conditionbackend {

using kit::Value;

class CarConditionBackendTest : public testsupport::ClientTest {
protected:
    // The tests use op 2 for the counts, with page 0, and op 3 for a page of results, counted from
    // 1. A failure stores an empty Value, so the wait ends at once instead of running to its
    // limit.
    Value ask(std::int64_t op, const std::string& min, const std::string& max, Value groups, std::int64_t page) {
        std::optional<Value> got;
        CarRequest::conditionSelectCarWithOp_type(
            op, min, max, groups, page, [&](Value reply, Value) { got = std::move(reply); },
            [&](const kit::HttpError&) { got = Value(); });
        // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
        // return void.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return got.has_value(); }, kit::testing::kRealWait));
        return got.value_or(Value());
    }
    // The order is fixed: class, country, origin, with types "1", "2" and "3". An empty ids array
    // sets no condition for its group.
    static Value groups(Value rank, Value country, Value origin) {
        return Value::array({Value{{"type", "1"}, {"ids", std::move(rank)}}, Value{{"type", "2"}, {"ids", std::move(country)}},
                             Value{{"type", "3"}, {"ids", std::move(origin)}}});
    }
};

TEST_F(CarConditionBackendTest, NarrowerConditionsCountFewer) {
    const Value none = groups(Value::array(), Value::array(), Value::array());
    auto all = ask(2, "0", "160", none, 0)["datas"];
    auto range = ask(2, "10万", "15万", none, 0)["datas"];
    auto chinese = ask(2, "10万", "15万", groups(Value::array(), Value::array({"1"}), Value::array()), 0)["datas"];
    EXPECT_GT(all["seriesNum"].integerValue(), range["seriesNum"].integerValue());
    EXPECT_GT(range["seriesNum"].integerValue(), chinese["seriesNum"].integerValue());
    // Without this check, a country filter that matched nothing would satisfy the chain of
    // comparisons above.
    EXPECT_GT(chinese["seriesNum"].integerValue(), 0);
    EXPECT_GE(all["modelNum"].integerValue(), all["seriesNum"].integerValue());
}

TEST_F(CarConditionBackendTest, PagesSplitTheMatchesAndEndEmpty) {
    const Value none = groups(Value::array(), Value::array(), Value::array());
    // The total comes from the count request and is compared at the end with the rows added up
    // over the result pages.
    const auto total = ask(2, "0", "160", none, 0)["datas"]["seriesNum"].integerValue();
    std::int64_t seen = 0;
    int pages = 0;
    // The first empty page ends the loop; the limit of 19 pages keeps it finite if none comes.
    for (std::int64_t page = 1; page < 20; ++page) {
        auto datas = ask(3, "0", "160", none, page)["datas"];
        // Only a real array may count as the empty last page, so a failed request cannot end the
        // loop as if all pages had been read.
        ASSERT_TRUE(datas.isArray());
        if (datas.empty()) break;
        ++pages;
        seen += std::int64_t(datas.size());
        for (const auto& s : datas.arr()) {
            std::int64_t models = 0;
            // Models come in groups within a series, so carModelsNum must equal the sum over the
            // groups.
            for (const auto& g : s["carModels"].arr()) models += std::int64_t(g["models"].size());
            EXPECT_EQ(models, s["carModelsNum"].integerValue()) << s["series"].stringValue();
        }
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(seen, total);
}

TEST_F(CarConditionBackendTest, SizeClassesAndBodyTypesNarrowTheSeries) {
    // Number of series for a set of class codes over the full price range, with country and origin
    // left open.
    auto series = [&](Value rank) {
        return ask(2, "0", "160", groups(std::move(rank), Value::array(), Value::array()), 0)["datas"]["seriesNum"]
            .integerValue();
    };
    const auto all = series(Value::array());
    const auto compactSuv = series(Value::array({"13"}));
    const auto everySize = series(Value::array({"12", "13", "14", "15", "16"}));
    EXPECT_GT(compactSuv, 0);
    EXPECT_LT(compactSuv, everySize);
    EXPECT_LT(everySize, all);
    // "17" stands for every SUV size, alone or sent with them.
    EXPECT_EQ(series(Value::array({"17"})), everySize);
    EXPECT_EQ(series(Value::array({"17", "12", "13", "14", "15", "16"})), everySize);
    const auto smallAndMiddle = series(Value::array({"2", "4"}));
    EXPECT_GT(smallAndMiddle, 0);
    // The sum holds only if no series is counted in both classes. The check before it rules out 0
    // = 0 + 0.
    EXPECT_EQ(smallAndMiddle, series(Value::array({"2"})) + series(Value::array({"4"})));
    EXPECT_GT(series(Value::array({"7"})), 0);
    EXPECT_GT(series(Value::array({"9", "10", "11"})), series(Value::array({"9"})));
    // An unknown code matches nothing, unlike an empty list, which matches everything.
    EXPECT_EQ(series(Value::array({"99"})), 0);

    // A result page holds only series of the class asked for.
    auto page = ask(3, "0", "160", groups(Value::array({"7"}), Value::array(), Value::array()), 1)["datas"];
    // All matches must fit on the first page, so that the loop below sees the whole class.
    ASSERT_EQ(std::int64_t(page.size()), series(Value::array({"7"})));
    // The made-up MPV is 北辰 星旅.
    ASSERT_FALSE(page.empty());
    for (const auto& s : page.arr()) EXPECT_EQ(s["series"].stringValue(), "北辰 星旅");
}

}  // namespace conditionbackend
}  // namespace client
