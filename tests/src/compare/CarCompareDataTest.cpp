// The comparison's value texts, the same-rows rule and the differences list,
// on plain model lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/compare/CarCompareData.h"

namespace car_compare_data_test {

using client::CarCompareData;
using kit::Value;

// A model with one group "G" holding the given values as rows "p0", "p1", ...
// (a null Value stands for a row without "value").
Value model(int id, std::vector<Value> values, const std::string& group = "G") {
    // Row names come from the position alone, so models built from equally long value lists line
    // up row by row.
    Value details = Value::array();
    for (std::size_t i = 0; i < values.size(); ++i) {
        Value row{{"name", "p" + std::to_string(i)}};
        // Leaving the key out keeps the row in place without a value, which lets a test compare a
        // missing value with a present one.
        if (!values[i].isNull()) row["value"] = values[i];
        details.push(row);
    }
    return Value{{"id", id}, {"name", "model " + std::to_string(id)},
                 {"params", Value::array({Value{{"configName", group}, {"details", details}}})}};
}

Value list(std::vector<Value> models) {
    Value l = Value::array();
    for (auto& m : models) l.push(m);
    return l;
}

// The result of the comparison and the two shown texts are expected separately because they can
// disagree: an empty text and a missing value both show "-", yet the row is not the same.
struct SameRowCase {
    const char* what;
    Value a;  // model 0's value of the row
    Value b;  // model 1's
    bool same;
    const char* shownA;
    const char* shownB;
};

class SameRowRule : public ::testing::TestWithParam<SameRowCase> {};

// Each case becomes two models with one row, found at group 0, row 0. The last argument of
// cellText picks the model.
TEST_P(SameRowRule, ComparesValueTextsAndShowsDisplayTexts) {
    const auto& c = GetParam();
    CarCompareData data;
    data.load(list({model(1, {c.a}), model(2, {c.b})}));
    EXPECT_EQ(data.isSameRow(0, 0), c.same) << c.what;
    EXPECT_EQ(data.cellText(0, 0, 0), c.shownA) << c.what;
    EXPECT_EQ(data.cellText(0, 0, 1), c.shownB) << c.what;
}

// Missing values and values of an unsuitable kind compare as "-", and numbers compare by their
// text, so 2.0 reads "2" and matches it while 2.5 does not. An empty text is compared as it is and
// becomes "-" only when shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameRowRule,
    ::testing::Values(SameRowCase{"equal texts", Value("5座"), Value("5座"), true, "5座", "5座"},
                      SameRowCase{"missing against \"-\"", Value(), Value("-"), true, "-", "-"},
                      SameRowCase{"null against \"-\"", Value::null(), Value("-"), true, "-", "-"},
                      SameRowCase{"empty text against missing", Value(""), Value(), false, "-", "-"},
                      SameRowCase{"number 2 against text 2", Value(2), Value("2"), true, "2", "2"},
                      SameRowCase{"fraction kept as it is", Value(2.5), Value("2.5"), true, "2.5", "2.5"},
                      SameRowCase{"2.5 is not 2", Value(2.5), Value("2"), false, "2.5", "2"},
                      SameRowCase{"2.0 reads 2", Value(2.0), Value("2"), true, "2", "2"},
                      SameRowCase{"letter case counts", Value("abs"), Value("ABS"), false, "abs", "ABS"},
                      SameRowCase{"spaces count", Value("ABS "), Value("ABS"), false, "ABS ", "ABS"},
                      SameRowCase{"another kind is missing", Value::array({"x"}), Value("-"), true, "-", "-"}));

// A single model has nothing to be equal to, so no row is marked same and the differences list
// keeps its record whole. Switching the mode therefore still leaves one group with two rows.
TEST(CarCompareData, OneModelHasNoSameRowsAndShowsEveryRowInBothModes) {
    CarCompareData data;
    data.load(list({model(1, {Value("a"), Value("b")})}));
    EXPECT_TRUE(data.sameRows.empty());
    EXPECT_FALSE(data.isPlainRow(0, 0));
    ASSERT_EQ(data.hideSameArray.size(), 1u);
    EXPECT_EQ(data.hideSameArray.at(0), data.dataArray.at(0));
    EXPECT_TRUE(data.difCompareAction());
    EXPECT_EQ(data.numberOfSections(), 1);
    EXPECT_EQ(data.numberOfRows(0), 2);
}

// Row 0 is "a" in both models and row 1 is the number 3 against the text "3", so both keys,
// written "group,row", land in sameRows.
TEST(CarCompareData, AllEqualLeavesEmptyDifferenceRecordsAndNoGroups) {
    CarCompareData data;
    data.load(list({model(1, {Value("a"), Value(3)}), model(2, {Value("a"), Value("3")})}));
    EXPECT_EQ(data.sameRows, (std::set<std::string>{"0,0", "0,1"}));
    EXPECT_TRUE(data.isPlainRow(0, 1));
    // One record per model remains even when nothing differs. It holds an empty params array and
    // no id, so code reading the differences list cannot rely on an id being there.
    ASSERT_EQ(data.hideSameArray.size(), 2u);
    for (const Value& record : data.hideSameArray.arr()) {
        EXPECT_TRUE(record["params"].isArray());
        EXPECT_TRUE(record["params"].empty());
        EXPECT_FALSE(record.has("id"));
    }
    data.difCompareAction();
    EXPECT_EQ(data.numberOfSections(), 0);
}

// The first group has p0 equal (x, x) and p1 different (y, z), while the second group is identical
// in both models. Only the first heading survives the switch, with one row under it.
TEST(CarCompareData, AGroupWhoseRowsAreAllEqualDisappearsWithItsHeading) {
    Value a = model(1, {Value("x"), Value("y")}, "车身");
    Value b = model(2, {Value("x"), Value("z")}, "车身");
    const Value equalGroup{{"configName", "安全装备"},
                           {"details", Value::array({Value{{"name", "ABS"}, {"value", "●"}}})}};
    a["params"].push(equalGroup);
    b["params"].push(equalGroup);
    CarCompareData data;
    data.load(list({a, b}));
    EXPECT_EQ(data.numberOfSections(), 2);
    ASSERT_TRUE(data.difCompareAction());
    EXPECT_EQ(data.numberOfSections(), 1);
    EXPECT_EQ(data.heading(0), "车身");
    EXPECT_EQ(data.numberOfRows(0), 1);
    // Row indexes count within the list being shown: p1 was row 1 among all parameters and is row
    // 0 among the differences.
    EXPECT_EQ(data.parameterName(0, 0), "p1");
    EXPECT_EQ(data.cellText(0, 0, 0), "y");
    EXPECT_EQ(data.cellText(0, 0, 1), "z");
}

// The first two models agree on "a" and only the third has "b", so comparing just the first pair
// would wrongly call the row same.
TEST(CarCompareData, ARowDifferentInALaterModelIsNotSame) {
    CarCompareData data;
    data.load(list({model(1, {Value("a")}), model(2, {Value("a")}), model(3, {Value("b")})}));
    EXPECT_FALSE(data.isSameRow(0, 0));
    EXPECT_FALSE(data.isPlainRow(0, 0));
}

TEST(CarCompareData, AnEmptyListHasNoRowsAndReadsNoModel) {
    CarCompareData data;
    data.load(Value::array());
    EXPECT_EQ(data.modelCount(), 0u);
    EXPECT_TRUE(data.sameRows.empty());
    EXPECT_TRUE(data.hideSameArray.empty());
    EXPECT_EQ(data.numberOfSections(), 0);
    data.difCompareAction();
    EXPECT_EQ(data.numberOfSections(), 0);
    // A value that is not an array loads as no models.
    data.load(Value("not a list"));
    EXPECT_EQ(data.modelCount(), 0u);
}

// Row 0 is equal (a, a) until one model is left. The removal must rebuild sameRows, and the last
// model is refused with LastModel while the count stays at 1.
TEST(CarCompareData, RemovingDownToOneThenRefusing) {
    CarCompareData data;
    data.load(list({model(1, {Value("a"), Value("b")}), model(2, {Value("a"), Value("c")})}));
    EXPECT_TRUE(data.isSameRow(0, 0));
    EXPECT_EQ(data.removeModel(0), CarCompareData::Removal::Removed);
    EXPECT_EQ(data.modelCount(), 1u);
    // The second model moves up to index 0 once the first is removed.
    EXPECT_EQ(data.dataArray.at(0)["id"], Value(2));
    // The remaining column's rows are all highlighted again.
    EXPECT_TRUE(data.sameRows.empty());
    EXPECT_FALSE(data.isPlainRow(0, 0));
    EXPECT_EQ(data.removeModel(0), CarCompareData::Removal::LastModel);
    EXPECT_EQ(data.modelCount(), 1u);
}

// Both actions return true only when the mode really changes, and tempShowArray follows the list
// that the mode selects.
TEST(CarCompareData, TheModeSwitchChangesOnlyOnceAndSurvivesARebuild) {
    CarCompareData data;
    data.load(list({model(1, {Value("a"), Value("b")}), model(2, {Value("a"), Value("c")})}));
    EXPECT_FALSE(data.allCompareAction());  // already all parameters
    EXPECT_TRUE(data.difCompareAction());
    EXPECT_FALSE(data.difCompareAction());
    EXPECT_EQ(data.tempShowArray, data.hideSameArray);
    // Here p0 differs (a, x) and p1 is equal (b, b), the reverse of the first load. Finding p0 at
    // row 0 below shows that the differences were worked out anew while the mode was kept.
    data.load(list({model(1, {Value("a"), Value("b")}), model(3, {Value("x"), Value("b")})}));
    EXPECT_FALSE(data.showAll);
    EXPECT_EQ(data.tempShowArray, data.hideSameArray);
    EXPECT_EQ(data.parameterName(0, 0), "p0");
    EXPECT_TRUE(data.allCompareAction());
    EXPECT_EQ(data.tempShowArray, data.dataArray);
}

// The list has one model with one group and one row, so each call puts a single index out of
// range, below zero included, and gets the text of a missing value.
TEST(CarCompareData, ReadsOutsideTheListAreMissing) {
    const Value l = list({model(1, {Value("a")})});
    EXPECT_EQ(CarCompareData::getString(0, 5, 0, l), "-");
    EXPECT_EQ(CarCompareData::getString(3, 0, 0, l), "-");
    EXPECT_EQ(CarCompareData::getString(0, 0, 4, l), "-");
    EXPECT_EQ(CarCompareData::getString(-1, 0, 0, l), "-");
    // The comma keeps keys apart: without it, 3 and 12 would give the same "312" as 31 and 2.
    EXPECT_EQ(CarCompareData::rowKey(3, 12), "3,12");
}

}  // namespace car_compare_data_test
