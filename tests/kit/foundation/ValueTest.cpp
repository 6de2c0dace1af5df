/*
 * Checks how a Value reads as other types and how values travel through JSON and property lists.
 * Reading never fails: text without a number gives 0 and a missing key gives null. Writing and
 * parsing can fail, and then return an empty result that the tests check before using it. The two
 * formats differ in what they can carry: JSON takes null but not raw bytes, while a property list
 * takes dates but not null.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Json.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Value.h"

using kit::Value;

TEST(Value, NumberReadingsOfStringsAndNumbers) {
    struct Case { Value v; std::int64_t i; double d; bool b; std::string s; };
    // A string is read by its leading number: "12abc" gives 12, and "1.9" cut to an integer gives
    // 1. "yes" is true although its number is 0, and digits beyond 64 bits stop at INT64_MAX
    // instead of wrapping.
    const Case cases[] = {
        {Value("12abc"), 12, 12, true, "12abc"},
        {Value("abc"), 0, 0, false, "abc"},
        {Value("1.9"), 1, 1.9, true, "1.9"},
        {Value("  -7"), -7, -7, true, "  -7"},
        {Value("0"), 0, 0, false, "0"},
        {Value("yes"), 0, 0, true, "yes"},
        {Value(), 0, 0, false, ""},
        {Value(3.75), 3, 3.75, true, "3.75"},
        {Value(21), 21, 21, true, "21"},
        {Value(true), 1, 1, true, "1"},
        {Value("99999999999999999999"), INT64_MAX, 1e20, true, "99999999999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.integerValue(), c.i) << c.v.description();
        EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d) << c.v.description();
        EXPECT_EQ(c.v.boolValue(), c.b) << c.v.description();
        EXPECT_EQ(c.v.stringValue(), c.s) << c.v.description();
    }
}

TEST(Value, MissingKeysReadAsNull) {
    Value d{{"a", 1}};
    EXPECT_TRUE(d["missing"].isNull());
    // d["a"] is the integer 1, so this indexes into something that is no dictionary and still gets
    // null.
    EXPECT_TRUE(d["a"]["deeper"].isNull());
    EXPECT_EQ(d["missing"].stringValue(), "");
    EXPECT_TRUE(Value().at(3).isNull());
}

TEST(Json, RoundTripKeepsNonAsciiAndTypes) {
    auto v = kit::json::parse(R"({"name":"奥迪 A4L","n":3,"r":1.5,"z":null,"l":[1,"2"]})");
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)["n"].isInt());
    EXPECT_TRUE((*v)["r"].isReal());
    EXPECT_TRUE((*v)["z"].isNull());
    auto text = kit::json::write(*v);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("奥迪 A4L"), std::string::npos);
    EXPECT_EQ(*kit::json::parse(*text), *v);
    EXPECT_FALSE(kit::json::parse("{not json"));
    EXPECT_FALSE(kit::json::write(Value(kit::Bytes{1, 2})));
}

TEST(Plist, RoundTripAndNullRefused) {
    Value v{{"uid", "1001"}, {"age", 30}, {"score", 2.5}, {"ok", true},
            {"list", Value::array({Value("a"), Value(-4)})}, {"when", kit::Date{1700000000}}};
    auto xml = kit::plist::toXml(v);
    ASSERT_TRUE(xml);
    auto back = kit::plist::fromBytes(*xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    Value withNull = v;
    // Indexing creates the missing "nested" dictionary. The null sits one level down, so the
    // refusal has to come from a walk through the whole value.
    withNull["nested"]["x"] = Value();
    EXPECT_FALSE(kit::plist::toXml(withNull));
    EXPECT_FALSE(kit::plist::fromBytes("garbage that is no plist"));
    EXPECT_FALSE(kit::plist::fromBytes(""));
}
