/*
 * Checks CarConditionState on its own, without a screen or a server: how slider reports become a
 * label and the prices to send, how taps in the class row become codes, and how a reply becomes
 * the text and state of the count bar. An instance holds the two prices and three groups of ids;
 * the code tables, the selection rules and the bar are static functions that take plain values.
 * The class row test chains them as a tap would: settle the selection, turn it into codes, store
 * them in the group.
 */
#include "src/cars/CarConditionState.h"

#include <gtest/gtest.h>

namespace client {
namespace conditionstate {

// One slider report and its result. `final` is false while the thumb is still moving; label is
// what priceReport() returns, and the two prices are what the state holds afterwards.
struct PriceCase {
    const char* min;
    const char* max;
    bool final;
    const char* label;
    const char* minPrice;
    const char* maxPrice;
};

TEST(CarConditionStateTest, PriceReportsMapToLabelAndSentPrices) {
    // A maximum above 50万 means no upper limit: 51万 and 55万 both store "160" and show 以上, while
    // 50万 is still a real limit. With the minimum at 0万 as well, the label becomes 全部 and the
    // minimum is stored as "0"; with a real maximum it stays "0万".
    const PriceCase cases[] = {
        {"10万", "15万", true, "10万-15万", "10万", "15万"},
        {"10万", "30万", false, "10万-30万", "10", "15"},  // a moving thumb keeps the prices
        {"20万", "50万", true, "20万-50万", "20万", "50万"},
        {"20万", "55万", true, "20万以上", "20万", "160"},
        {"20万", "51万", false, "20万以上", "20万", "160"},  // the top end sets prices while moving
        {"0万", "55万", true, "全部", "0", "160"},
        {"0万", "30万", true, "0万-30万", "0万", "30万"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max);
        // A new state for each row, so the moving-thumb row can show that the starting "10" and
        // "15" are kept.
        CarConditionState s;
        EXPECT_EQ(s.priceReport(c.min, c.max, c.final), c.label);
        EXPECT_EQ(s.minPrice, c.minPrice);
        EXPECT_EQ(s.maxPrice, c.maxPrice);
    }
}

TEST(CarConditionStateTest, UntouchedOnlyWithNoCodesAndTheDefaultRange) {
    CarConditionState s;
    EXPECT_FALSE(s.isUntouched());  // "10" and "15" before the slider's first report
    s.priceReport("10万", "15万", true);
    EXPECT_TRUE(s.isUntouched());
    s.setIds(CarConditionState::Country, {"1"});
    EXPECT_FALSE(s.isUntouched());
    s.setIds(CarConditionState::Country, {});
    EXPECT_TRUE(s.isUntouched());
    // The price range counts as well as the codes: a wider range alone is enough to end the
    // untouched state.
    s.priceReport("10万", "20万", true);
    EXPECT_FALSE(s.isUntouched());
}

TEST(CarConditionStateTest, GroupsKeepTheirTypesAndOrder) {
    CarConditionState s;
    s.setIds(CarConditionState::Rank, {"12", "17"});
    s.setIds(CarConditionState::Origin, {"2"});
    const kit::Value& g = s.codesArr();
    // All three groups are present though only two were set. Readers find a group by its position,
    // so Country keeps its place with an empty array.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g.at(0)["type"].stringValue(), "1");
    EXPECT_EQ(g.at(1)["type"].stringValue(), "2");
    EXPECT_EQ(g.at(2)["type"].stringValue(), "3");
    EXPECT_EQ(g.at(0)["ids"], kit::Value::array({"12", "17"}));
    EXPECT_TRUE(g.at(1)["ids"].isArray());
    EXPECT_TRUE(g.at(1)["ids"].empty());
    s.initCondsData();
    EXPECT_TRUE(s.ids(CarConditionState::Rank).empty());
}

TEST(CarConditionStateTest, CodeTablesInDisplayOrder) {
    // Strip positions index this table: position 0 is all SUVs ("17") and positions 1 to 5 are the
    // sizes, so position 2 gives "13".
    EXPECT_EQ(CarConditionState::suvidsArr(), (std::vector<std::string>{"17", "12", "13", "14", "15", "16"}));
    EXPECT_EQ(CarConditionState::sedanidsArr(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    // Display order is not numeric order: "3" stands before "2". Names follow the same order, so
    // index 3 is both "4" and 美国.
    EXPECT_EQ(CarConditionState::countryidsArr(), (std::vector<std::string>{"1", "3", "2", "4", "5", "6", "13"}));
    EXPECT_EQ(CarConditionState::countryNames().at(3), "美国");
    EXPECT_EQ(CarConditionState::madeidsArr(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(CarConditionState::otheridsArr(), (std::vector<std::string>{"9", "10", "11"}));
    EXPECT_EQ(CarConditionState::mpvcarID(), "7");
    EXPECT_EQ(CarConditionState::sportscarID(), "8");
}

// One step in the class row: an SUV strip report (the positions it counts as
// selected and the one tapped) or a body type with its pop-over options.
struct RankStep {
    bool suv;
    std::vector<int> positions;
    int tapped;  // SUV steps only
    // Read for body type steps only; suvTap() fills in Car just to complete the struct.
    CarConditionState::BodyType type;
};

struct RankCase {
    const char* name;
    std::vector<RankStep> steps;
    // A body type step leaves this alone, so the MPV row still expects {1, 2} here although only
    // "7" is sent.
    std::vector<int> suvSelected;  // after the last SUV step
    std::vector<std::string> sent;  // group "1" after the last step
};

// `reported` is the selection after the tap: a position just switched off is missing from it, as 3
// is in {0, 1, 2, 4, 5}.
RankStep suvTap(std::vector<int> reported, int tapped) { return {true, std::move(reported), tapped, CarConditionState::Car}; }
RankStep bodyType(CarConditionState::BodyType t, std::vector<int> options = {}) { return {false, std::move(options), -1, t}; }

TEST(CarConditionStateTest, SizeClassesAndBodyTypesSendTheirCodes) {
    using S = CarConditionState;
    // The tapped position matters, not just the reported ones. {1, 2, 3, 4, 5} after tapping 5
    // means the last size was added, so 0 is appended and "17" is sent last; the same positions
    // after tapping 0 mean all SUVs was switched off, so everything clears. Dropping 3 out of all
    // takes 0 away too, leaving {1, 2, 4, 5}.
    const RankCase cases[] = {
        {"one SUV size", {suvTap({2}, 2)}, {2}, {"13"}},
        {"the fifth size selects all SUVs too",
         {suvTap({1}, 1), suvTap({1, 2}, 2), suvTap({1, 2, 3}, 3), suvTap({1, 2, 3, 4}, 4), suvTap({1, 2, 3, 4, 5}, 5)},
         {1, 2, 3, 4, 5, 0},
         {"12", "13", "14", "15", "16", "17"}},
        {"dropping one size of all drops all SUVs", {suvTap({0, 1, 2, 4, 5}, 3)}, {1, 2, 4, 5}, {"12", "13", "15", "16"}},
        {"all SUVs at once", {suvTap({0, 1, 2, 3, 4, 5}, 0)}, {0, 1, 2, 3, 4, 5}, {"17", "12", "13", "14", "15", "16"}},
        {"all SUVs dropped clears the group", {suvTap({0, 1, 2, 3, 4, 5}, 0), suvTap({1, 2, 3, 4, 5}, 0)}, {}, {}},
        {"four sizes stay four", {suvTap({1, 3, 4, 5}, 5)}, {1, 3, 4, 5}, {"12", "14", "15", "16"}},
        {"car pop-over 小型 and 中型", {bodyType(S::Car, {0, 2})}, {}, {"2", "4"}},
        {"car pop-over all five", {bodyType(S::Car, {0, 1, 2, 3, 4})}, {}, {"2", "3", "4", "5", "6"}},
        {"others pop-over 皮卡 and 轻客", {bodyType(S::Others, {0, 2})}, {}, {"9", "11"}},
        {"MPV after SUV sizes", {suvTap({1}, 1), suvTap({1, 2}, 2), bodyType(S::Mpv)}, {1, 2}, {"7"}},
        {"sports car", {bodyType(S::SportsCar)}, {}, {"8"}},
        {"SUV after a car size", {bodyType(S::Car, {1}), suvTap({3}, 3)}, {3}, {"14"}},
        {"an option the table lacks sends nothing", {bodyType(S::Others, {1, 7})}, {}, {"10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarConditionState state;
        std::vector<int> suv;
        for (const auto& step : c.steps) {
            if (step.suv) {
                // Each report carries the full selection, so the result replaces the previous one
                // instead of being merged with it.
                suv = S::suvSelection(step.positions, step.tapped);
                state.setIds(S::Rank, S::suvCodes(suv));
            } else {
                // SUV codes and body type codes share the one group, so whichever step comes last
                // decides what is sent. Options outside the type's table are skipped: {1, 7} for
                // Others gives just "10".
                state.setIds(S::Rank, S::bodyTypeCodes(step.type, step.positions));
            }
        }
        EXPECT_EQ(suv, c.suvSelected);
        EXPECT_EQ(state.ids(S::Rank), c.sent);
        EXPECT_TRUE(state.ids(S::Country).empty());
    }
}

TEST(CarConditionStateTest, BadgesCountTheChosenOptions) {
    // No choice gives no picture name. Five, the number of car sizes, gives "all" instead of a
    // number.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, ""}, {1, "car_amount_one"}, {2, "car_amount_two"}, {4, "car_amount_four"}, {5, "car_amount_all"}};
    for (auto [n, name] : cases) EXPECT_EQ(CarConditionState::badgeFor(n), name) << n;
    // Names and codes are matched by position, so the two tables must be equally long.
    EXPECT_EQ(CarConditionState::suvNames().size(), CarConditionState::suvidsArr().size());
    EXPECT_EQ(CarConditionState::typeNames(), (std::vector<std::string>{"轿车", "MPV", "跑车", "其他车型"}));
}

// wasEnabled is the button's state before the reply came. It decides the result only when the
// reply is a refusal.
struct BarCase {
    const char* name;
    kit::Value reply;
    bool wasEnabled;
    const char* text;
    bool enabled;
    bool arrow;
};

TEST(CarConditionStateTest, CountBarFromReply) {
    using kit::Value;
    auto ok = [](Value datas) { return Value{{"result", Value{{"status", 1}}}, {"datas", std::move(datas)}}; };
    // Counts may arrive as strings or as numbers. A seriesNum of "0" and a missing one both mean
    // no match and switch the button off. Statuses -1 and 0 are refusals: the text changes and the
    // arrow goes, but the button stays as it was, since the count says nothing new.
    const BarCase cases[] = {
        {"matches", ok(Value{{"seriesNum", "12"}, {"modelNum", "85"}}), false, "共12个车系85个车型", true, true},
        {"numbers as numbers", ok(Value{{"seriesNum", 3}, {"modelNum", 7}}), false, "共3个车系7个车型", true, true},
        {"none", ok(Value{{"seriesNum", "0"}, {"modelNum", "0"}}), true, "未找到符合条件的车系", false, false},
        {"no seriesNum", ok(Value::dict()), true, "未找到符合条件的车系", false, false},
        {"refused keeps the button", Value{{"result", Value{{"status", -1}}}}, true, "筛选失败，请稍候重试", true,
         false},
        {"refused while disabled", Value{{"result", Value{{"status", 0}}}}, false, "筛选失败，请稍候重试", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = CarConditionState::bar(c.reply, c.wasEnabled);
        EXPECT_EQ(bar.text, c.text);
        EXPECT_EQ(bar.enabled, c.enabled);
        EXPECT_EQ(bar.arrow, c.arrow);
    }
    // With no reply to read, a transport failure has a function of its own. It keeps the button as
    // it was, like a refusal, but with a different text.
    EXPECT_EQ(CarConditionState::barForTransportFailure(true).text, "网络不可用，请检查");
    EXPECT_TRUE(CarConditionState::barForTransportFailure(true).enabled);
}

}  // namespace conditionstate
}  // namespace client
