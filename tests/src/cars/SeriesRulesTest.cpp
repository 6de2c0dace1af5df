/*
 * Checks the rules behind the series screen as plain functions and values, with no window, back
 * end or location service. Small hand-made replies go through the city list, the year grouping and
 * the text helpers, and the results are compared directly. The inputs lean on the edges: empty
 * text, duplicate names, ids given as text, groups without a year, indexes past the end and error
 * replies. The tests share only builder functions that return a fresh value on each call, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/cars/CarInfoViewController.h"
#include "src/cars/SeriesCity.h"
#include "src/cars/SeriesModels.h"
#include "src/cars/StyleInfoViewController.h"

namespace client {
namespace series_rules {

// The name is cut only when it leads and occurs nowhere else: 澜岳 S5 2026款 1.5T becomes 2026款 1.5T,
// the space after the name going too. A name that occurs twice or stands further in leaves the
// title whole, and so does an empty series name.
TEST(SeriesRowTitle, DropsTheSeriesNameOnlyWhenItLeadsOnce) {
    struct Case {
        const char* name;
        const char* series;
        const char* shown;
    };
    const Case cases[] = {
        {"澜岳 S5 2026款 1.5T", "澜岳 S5", "2026款 1.5T"},
        {"云栖 X3 2026款", "澜岳 S5", "云栖 X3 2026款"},
        {"澜岳 S5 澜岳 S5 特别版", "澜岳 S5", "澜岳 S5 澜岳 S5 特别版"},
        {"2026款 澜岳 S5 版", "澜岳 S5", "2026款 澜岳 S5 版"},
        {"澜岳 S5 2026款", "", "澜岳 S5 2026款"},
        {"", "澜岳 S5", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarInfoViewController::rowTitle(c.name, c.series), c.shown) << c.name;
    }
}

// The last character goes whatever it is, so 1.5L becomes 1.5 as 广州市 becomes 广州. It must be cut as
// a character and not a byte, since 市 takes several bytes and a partial cut would leave broken
// text.
TEST(SeriesCityName, DropsOneWholeCharacterAndLeavesEmptyTextAlone) {
    EXPECT_EQ(SeriesCity::withoutSuffix("广州市"), "广州");
    EXPECT_EQ(SeriesCity::withoutSuffix("市"), "");
    EXPECT_EQ(SeriesCity::withoutSuffix(""), "");
    EXPECT_EQ(SeriesCity::withoutSuffix("1.5L"), "1.5");
}

// Two groups, G and Z, with two cities each. 广州 is in both on purpose, first with the number 130
// and then with the text "977", to show which entry wins and that an id given as text is read.
kit::Value areaGroups() {
    return kit::Value::array({
        kit::Value{{"prefix", "G"},
                   {"provinces", kit::Value::array({kit::Value{
                                     {"name", "广东"},
                                     {"cities", kit::Value::array({kit::Value{{"id", 130}, {"name", "广州"}},
                                                                   kit::Value{{"id", 131}, {"name", "深圳"}}})}}})}},
        kit::Value{{"prefix", "Z"},
                   {"provinces", kit::Value::array({kit::Value{
                                     {"name", "浙江"},
                                     {"cities", kit::Value::array({kit::Value{{"id", 140}, {"name", "杭州"}},
                                                                   kit::Value{{"id", "977"}, {"name", "广州"}}})}}})}},
    });
}

TEST(SeriesCityList, LaterDuplicateWinsAndASecondListIsRefused) {
    SeriesCity city;
    ASSERT_TRUE(city.takeAreaList(areaGroups()));
    EXPECT_EQ(city.indexArr, (std::vector<std::string>{"G", "Z"}));
    EXPECT_EQ(city.cityIdNamed("广州"), 977);
    EXPECT_EQ(city.cityIdNamed("深圳"), 131);
    EXPECT_EQ(city.cityIdNamed("拉萨"), std::nullopt);
    EXPECT_FALSE(city.takeAreaList(areaGroups()));
    // The full list keeps both entries named 广州, hence 4, although the lookup by name knows only
    // the later id. A refused second list must leave it at 4, not 8.
    EXPECT_EQ(city.finalAllCity.size(), 4u);
    EXPECT_EQ(city.citiesOf(1, 0).size(), 2u);
    // A province or group index past the end gives an empty list, so callers may ask without
    // checking the range first.
    EXPECT_TRUE(city.citiesOf(1, 5).empty());
    EXPECT_TRUE(city.citiesOf(7, 0).empty());
}

TEST(SeriesCityList, SearchIsASubstringInListOrder) {
    SeriesCity city;
    ASSERT_TRUE(city.takeAreaList(areaGroups()));
    // Duplicates are kept: 广州 appears once for each entry in the list.
    EXPECT_EQ(city.search("州"), (std::vector<std::string>{"广州", "杭州", "广州"}));
    EXPECT_EQ(city.search("深"), (std::vector<std::string>{"深圳"}));
    // Empty text is a substring of every name, so it needs its own rule to match nothing.
    EXPECT_TRUE(city.search("").empty());
    EXPECT_TRUE(city.search("北").empty());
}

kit::Value modelOf(int id) { return kit::Value{{"id", id}, {"name", "m" + std::to_string(id)}}; }

kit::Value replyWithGroups(kit::Value groups) {
    return kit::Value{{"result", {{"status", 1}}},
                      {"datas", {{"seriesName", "澜岳 S5"}, {"yearOfModels", std::move(groups)}}}};
}

TEST(SeriesReply, AGroupWithoutItsYearKeepsTheLaterTabsOnTheirOwnGroups) {
    auto read = SeriesModels::fromReply(replyWithGroups(kit::Value::array({
        kit::Value{{"yearOfModel", "2026款"}, {"models", kit::Value::array({modelOf(1)})}},
        kit::Value{{"models", kit::Value::array({modelOf(2)})}},
        kit::Value{{"yearOfModel", "2024款"}, {"models", kit::Value::array({modelOf(3)})}},
    })));
    ASSERT_TRUE(read);
    // The group without a year gets no tab, but its model still counts among all three. Year tabs
    // are numbered without the leading 全部, so index 1 is 2024款 and must give model 3; counting the
    // yearless group would give model 2.
    EXPECT_EQ(read->yearArr, (std::vector<std::string>{" 全部 ", "2026款", "2024款"}));
    EXPECT_EQ(read->allYearModelsArr.size(), 3u);
    EXPECT_EQ(read->modelsFor(1).at(0)["id"].intValue(), 3) << "the tab 2024款 lists the 2024款 models";
    EXPECT_EQ(read->modelsFor(0).at(0)["id"].intValue(), 1);
    EXPECT_EQ(read->modelsFor(std::nullopt).size(), 3u);
    EXPECT_EQ(read->modelsFor(5).size(), 3u) << "a tab past the reply lists all";
}

TEST(SeriesReply, AServerErrorOrMissingDatasReadsAsNothing) {
    EXPECT_FALSE(SeriesModels::fromReply(kit::Value{{"result", {{"status", -1}}}}));
    // A negative status decides alone, even with datas present.
    EXPECT_FALSE(SeriesModels::fromReply(kit::Value{{"result", {{"status", -2}}}, {"datas", kit::Value::dict()}}));
    auto empty = SeriesModels::fromReply(kit::Value{{"result", {{"status", 1}}}, {"datas", kit::Value::dict()}});
    // An empty but successful reply is still a result, with just the 全部 tab and no groups, so it
    // can be told from an error.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->yearArr, std::vector<std::string>{" 全部 "});
    EXPECT_TRUE(empty->yearModelsArr.empty());
}

TEST(ModelParameterText, MissingIsADashAndNumbersAreDecimalText) {
    EXPECT_EQ(StyleInfoViewController::valueText(kit::Value()), "-");
    EXPECT_EQ(StyleInfoViewController::valueText(kit::Value(4520)), "4520");
    EXPECT_EQ(StyleInfoViewController::valueText(kit::Value(52.5)), "52.5");
    EXPECT_EQ(StyleInfoViewController::valueText(kit::Value("7挡双离合")), "7挡双离合");
    // A value that is neither text nor a number also reads as a dash.
    EXPECT_EQ(StyleInfoViewController::valueText(kit::Value::array()), "-");
}

}  // namespace series_rules
}  // namespace client
