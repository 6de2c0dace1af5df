// The reading and writing rules of kit::json, as tables of texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "kit/foundation/Json.h"
#include "kit/foundation/JsonWriter.h"

namespace {

using kit::Array;
using kit::Dict;
using kit::Value;

// An empty optional prints as <nothing>, so a failure message can stream the result of a refused
// parse without looking first whether it holds a value.
std::string shown(const std::optional<Value>& v) { return v ? v->description() : std::string("<nothing>"); }

// One text and what reading it must give. The text is a std::string and not a C string because
// some rows carry NUL bytes; those rows pass their length, as a plain literal would be cut at the
// first NUL.
struct ReadCase {
    std::string text;
    std::optional<Value> expected;  // nothing: the text is refused
};

// Defined after the tables that call it. The array reaches it as a bare pointer, so n must be the
// true number of rows.
void checkReads(const ReadCase* rows, std::size_t n);

// Type counts here as well as value: "-0" is the integer 0, while "-0.0" is a real that keeps its
// sign. The two ends of the real range differ: "1e-400" is too small for a double and reads as
// 0.0, but "1e400" is too large and is refused, not turned into infinity. A byte order mark is
// passed over only when its three bytes are complete.
TEST(JsonRead, ScalarsAndNumbers) {
    // Taken from numeric_limits because the smallest value has no direct literal: in
    // -9223372036854775808 the minus applies to a number already one past the largest 64-bit
    // signed integer.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const ReadCase rows[] = {
        {"0", Value(0)},
        {"-0", Value(0)},
        {"42", Value(42)},
        {"-17", Value(-17)},
        {"1.0", Value(1.0)},
        {"-0.0", Value(-0.0)},
        {"0.1", Value(0.1)},
        {"1.5e3", Value(1500.0)},
        {"1e2", Value(100.0)},
        {"1E+2", Value(100.0)},
        {"1e-2", Value(0.01)},
        {"0e0", Value(0.0)},
        {"1e0000000000000000001", Value(10.0)},
        // Integers stay integers while they fit in 64 signed bits.
        {"9223372036854775807", Value(max)},
        {"-9223372036854775808", Value(min)},
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"18446744073709551615", Value(18446744073709551615.0)},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"123456789012345678901234567890", Value(123456789012345678901234567890.0)},
        {"1e-400", Value(0.0)},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"true", Value(true)},
        {"false", Value(false)},
        {"null", Value()},
        {"\"a\"", Value("a")},
        {" \t\r\n 1 \n", Value(1)},
        {"\xEF\xBB\xBF{}", Value::dict()},
        {"01", std::nullopt},
        {"-01", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"+1", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"2.e3", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"-Infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"tru", std::nullopt},
        {"True", std::nullopt},
        {"nul", std::nullopt},
        {"nulls", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1 2", std::nullopt},
        {"\xEF\xBB", std::nullopt},
        {"\xEF\xBB{}", std::nullopt},
        // A NUL byte after the value ends the text, whatever follows it.
        {std::string("1\0", 2), Value(1)},
        {std::string("{} \0x", 5), Value::dict()},
        {std::string("\0", 1), std::nullopt},
        {std::string("[1,\0]", 5), std::nullopt},
        {"'a'", std::nullopt},
        {"// note\n1", std::nullopt},
        {"/* note */ 1", std::nullopt},
    };
    checkReads(rows, std::size(rows));
}

// In the R"(...)" rows the backslashes reach the parser, which has to decode them; in the ordinary
// literals the C++ compiler has already turned \x.. into raw bytes, which test the UTF-8 check
// instead. Keep to the right kind when adding a row, or it tests the other path.
TEST(JsonRead, Strings) {
    const ReadCase rows[] = {
        {R"("")", Value("")},
        {R"("\"\\\/\b\f\n\r\t")", Value("\"\\/\b\f\n\r\t")},
        {R"("\u00e9\u00E9")", Value("éé")},
        {R"("\u4e2d\u6587")", Value("中文")},
        {R"("\uD83D\uDE00")", Value("\xF0\x9F\x98\x80")},
        {R"("\ud83d\ude00")", Value("\xF0\x9F\x98\x80")},
        {R"("\u0000x")", Value(std::string("\0x", 2))},
        {R"("a\u0041")", Value("aA")},
        {"\"\x7F\"", Value("\x7F")},
        {"\"中文 ünï\"", Value("中文 ünï")},
        {"\"\xF0\x9F\x98\x80\"", Value("\xF0\x9F\x98\x80")},
        {"\"\xF4\x8F\xBF\xBF\"", Value("\xF4\x8F\xBF\xBF")},
        {"\"\xEF\xBF\xBF\"", Value("\xEF\xBF\xBF")},
        // Lone or badly paired surrogates.
        {R"("\uDE00")", std::nullopt},
        {R"("\uD83D")", std::nullopt},
        {R"("\uD83Dx")", std::nullopt},
        {R"("\uD83D\u0041")", std::nullopt},
        {R"("\uD83D\uD83D")", std::nullopt},
        // Bad escapes and raw control characters.
        {R"("\x")", std::nullopt},
        {R"("\u12G4")", std::nullopt},
        {R"("\u00")", std::nullopt},
        {R"("\U0041")", std::nullopt},
        {"\"a\x01\"", std::nullopt},
        {"\"a\nb\"", std::nullopt},
        {"\"a\tb\"", std::nullopt},
        {std::string("\"a\0b\"", 5), std::nullopt},
        {"\"abc", std::nullopt},
        {"\"abc\\", std::nullopt},
        // Invalid UTF-8: a stray continuation, a cut sequence, overlong forms,
        // encoded surrogates, beyond U+10FFFF, bytes never used.
        {"\"\x80\"", std::nullopt},
        {"\"\xC3\x28\"", std::nullopt},
        {"\"\xE4\xB8\"", std::nullopt},
        {"\"\xE4\xB8", std::nullopt},
        {"\"\xC0\xAF\"", std::nullopt},
        {"\"\xC1\xBF\"", std::nullopt},
        {"\"\xE0\x80\xAF\"", std::nullopt},
        {"\"\xF0\x80\x80\xAF\"", std::nullopt},
        {"\"\xED\xA0\x80\"", std::nullopt},
        {"\"\xF4\x90\x80\x80\"", std::nullopt},
        {"\"\xF5\x80\x80\x80\"", std::nullopt},
        {"\"\xFF\"", std::nullopt},
        {"\xC3\xA9", std::nullopt},
    };
    checkReads(rows, std::size(rows));
}

// Slides each special piece through a string of otherwise plain letters, and asks for the same
// answer at every offset. The piece is tried both in a string of its own and in an array with a
// second, short string behind it.
TEST(JsonRead, ABytesLookIsTheSameAtEveryPlaceOfAString) {
    // Strings are passed over eight bytes at a time: a byte to look at is
    // read the same wherever it falls in those eight, and so is one after it.
    struct Special {
        // The bytes as they stand between the quotes, with any escape not yet decoded.
        std::string raw;
        std::optional<std::string> read;  // nothing: the string is refused
    };
    const Special specials[] = {
        {R"(\")", "\""},
        {R"(\\)", "\\"},
        {R"(\n)", "\n"},
        {R"(\u4e2d)", "中"},
        {"é", "é"},
        {"中文", "中文"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\x7F", "\x7F"},
        // The edges of the control characters: the last one refused, the first after them taken.
        {"\x01", std::nullopt},
        {"\t", std::nullopt},
        {"\x1F", std::nullopt},
        {" ", " "},
        {"\x80", std::nullopt},
        {"\xE4\xB8", std::nullopt},
        {"\xFF", std::nullopt},
    };
    for (const Special& special : specials) {
        // Eighteen offsets in a row cover each position within eight bytes at least twice, so the
        // piece is met in a first word and in later ones, and the longer pieces also straddle the
        // border between two words.
        for (std::size_t before = 0; before < 18; ++before) {
            const std::string head(before, 'a');
            // Head and tail always add up to 17 letters, so only the place of the piece changes
            // and not the length of the string. The subtraction cannot wrap, as before stops at
            // 17.
            const std::string tail(17 - before, 'b');
            // The second string holds nothing but the piece. Its correct reading shows that the
            // parser ended the long string at the right quote and went on from there.
            const std::string text = "[\"" + head + special.raw + tail + "\",\"" + special.raw + "\"]";
            const std::optional<Value> read = kit::json::parse(text);
            // Alone in a long string, where only the eight-byte look sees it.
            const std::string alone = "\"" + head + special.raw + tail + "\"";
            if (!special.read) {
                EXPECT_FALSE(read) << text;
                // The array's refusal could come from its short second string, which holds the
                // same bad bytes. This text has only the long string, so the refusal must come
                // from there.
                EXPECT_FALSE(kit::json::parse(alone)) << alone;
                continue;
            }
            // An empty optional never equals a Value, so a refused text fails here without being
            // dereferenced.
            EXPECT_EQ(kit::json::parse(alone), Value(head + *special.read + tail)) << alone;
            const Value expected = Value::array({head + *special.read + tail, *special.read});
            EXPECT_TRUE(read && *read == expected) << text << " read as " << shown(read);
        }
    }
}

TEST(JsonRead, ContainersAndKeys) {
    const ReadCase rows[] = {
        {"[]", Value::array()},
        {"{}", Value::dict()},
        {" [ 1 , \"2\" , null ] ", Value::array({1, "2", Value()})},
        {R"({"a":[1,{"b":null}],"c":{}})",
         Value{{"a", Value::array({1, Value{{"b", Value()}}})}, {"c", Value::dict()}}},
        // Keys are kept sorted; the last of equal keys wins.
        {R"({"b":1,"a":2})", Value{{"a", 2}, {"b", 1}}},
        {R"({"a":1,"a":2})", Value{{"a", 2}}},
        {R"({"a":{"x":1},"b":0,"a":[3]})", Value{{"a", Value::array({3})}, {"b", 0}}},
        {R"({"\u0061":1,"":2})", Value{{"a", 1}, {"", 2}}},
        {R"({"中":"文"})", Value{{"中", "文"}}},
        {"[1,]", std::nullopt},
        {"[,1]", std::nullopt},
        {"[1 2]", std::nullopt},
        {"[", std::nullopt},
        {"]", std::nullopt},
        {"[1}", std::nullopt},
        {"{\"a\":1,}", std::nullopt},
        {"{\"a\" 1}", std::nullopt},
        {"{\"a\":}", std::nullopt},
        {"{a:1}", std::nullopt},
        {"{1:1}", std::nullopt},
        {"{\"a\":1]", std::nullopt},
        {"{\"a\":1}x", std::nullopt},
        {"{\"a\":1}{}", std::nullopt},
        {"{\"\xC3\x28\":1}", std::nullopt},
    };
    checkReads(rows, std::size(rows));
}

// Parses each row and compares first whether there is a value, then the error text, the type, the
// value and, for reals, the sign.
void checkReads(const ReadCase* rows, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const ReadCase& row = rows[i];
        SCOPED_TRACE("text: " + row.text);
        auto got = kit::json::parse(row.text);
        // Must be an ASSERT: it leaves the function when only one side has a value, so the
        // dereferences below are reached only when both have one. The price is that the rows after
        // such a mismatch are not tried.
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << shown(got);
        if (!got) {
            EXPECT_FALSE(kit::json::lastError().empty());
            continue;
        }
        // In a table, a good text often follows a refused one, so this also shows that an old
        // error does not linger.
        EXPECT_EQ(kit::json::lastError(), "");
        // Compared apart from the value, so that the integer 100 cannot pass for the real 100.0
        // that "1e2" must give, however == treats the two.
        EXPECT_EQ(got->type(), row.expected->type()) << shown(got);
        EXPECT_EQ(*got, *row.expected) << shown(got);
        // 0.0 == -0.0 holds for doubles, so the comparison above cannot see a lost minus sign; the
        // sign bit can.
        if (got->isReal()) {
            EXPECT_EQ(std::signbit(got->doubleValue()), std::signbit(row.expected->doubleValue()));
        }
    }
}

// The outer brace closes only with the last byte, so each shorter prefix is incomplete. The cuts
// fall inside names, numbers, escapes, a surrogate pair and multi-byte characters, and keep = 0 is
// the empty text.
TEST(JsonRead, EveryCutShortReplyIsRefused) {
    const std::string text =
        R"({"result":{"status":1,"msg":"成功"},"list":[{"id":12,"r":-1.5e-3,"u":null,"ok":true,"t":"a\"\u00e9\uD83D\uDE00"}]})";
    // The full text has to be readable first; with a mistake in it, every refusal below would pass
    // and prove nothing.
    ASSERT_TRUE(kit::json::parse(text));
    for (std::size_t keep = 0; keep < text.size(); ++keep) {
        EXPECT_FALSE(kit::json::parse(text.substr(0, keep))) << keep;
    }
}

TEST(JsonRead, LastErrorFollowsTheLatestParse) {
    EXPECT_FALSE(kit::json::parse("{"));
    EXPECT_NE(kit::json::lastError(), "");
    EXPECT_TRUE(kit::json::parse("{}"));
    EXPECT_EQ(kit::json::lastError(), "");
}

// A value and its two layouts. The pretty one indents by two spaces a level and puts a space after
// the colon, but leaves empty containers as [] and {} on one line.
struct WriteCase {
    Value value;
    std::string compact;
    std::string pretty;
};

TEST(JsonWrite, LayoutIsStableAndCompact) {
    const WriteCase rows[] = {
        {Value(), "null", "null"},
        {Value(true), "true", "true"},
        {Value(-12), "-12", "-12"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "-9223372036854775808"},
        {Value("a\"\\/\b\f\n\r\t\x01\x1F\x7F中"), R"("a\"\\/\b\f\n\r\t\u0001\u001f)" "\x7F中\"",
         R"("a\"\\/\b\f\n\r\t\u0001\u001f)" "\x7F中\""},
        {Value(std::string("\0", 1)), R"("\u0000")", R"("\u0000")"},
        // Plain runs longer than a word of eight bytes, each followed by a
        // kind of character that needs a look, at different places in a word.
        {Value("plain run\"plain run.\\plain run..\nplain run...\x01 plain text\x7F plain text.中 done"),
         R"("plain run\"plain run.\\plain run..\nplain run...\u0001 plain text)" "\x7F plain text.中 done\"",
         R"("plain run\"plain run.\\plain run..\nplain run...\u0001 plain text)" "\x7F plain text.中 done\""},
        // A run of characters beyond ASCII, then one that needs a look.
        {Value("中文字\"在后"), R"("中文字\"在后")", R"("中文字\"在后")"},
        {Value::array(), "[]", "[]"},
        {Value::dict(), "{}", "{}"},
        {Value::array({1, "x"}), R"([1,"x"])", "[\n  1,\n  \"x\"\n]"},
        {Value{{"b", Value::array({Value::dict(), Value::array()})}, {"a", Value{{"k", Value()}}}},
         R"({"a":{"k":null},"b":[{},[]]})",
         "{\n  \"a\": {\n    \"k\": null\n  },\n  \"b\": [\n    {},\n    []\n  ]\n}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.description());
        EXPECT_EQ(kit::json::write(row.value, false), row.compact);
        EXPECT_EQ(kit::json::write(row.value, true), row.pretty);
    }
}

// Plain digits serve from 0.0001 up to below 1e15, the exponent form outside that: 1e14 is
// "100000000000000.0" but 1e15 is "1e+15", and 1e-5 is "1e-05". A whole number in plain digits
// gets ".0", without which it would read back as an integer.
TEST(JsonWrite, RealsInShortestFormThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.0, "0.0"},         {-0.0, "-0.0"},          {1.0, "1.0"},
        {1.5, "1.5"},         {-2.25, "-2.25"},        {0.1, "0.1"},
        {100.0, "100.0"},     {1e14, "100000000000000.0"}, {1e15, "1e+15"},
        {1.5e15, "1.5e+15"},  {123456789012345.6, "123456789012345.6"},
        {1e20, "1e+20"},      {1e100, "1e+100"},       {1e-4, "0.0001"},
        {1.5e-4, "0.00015"},  {1e-5, "1e-05"},         {2.5e-7, "2.5e-07"},
        {1e-300, "1e-300"},   {1.7976931348623157e308, "1.7976931348623157e+308"},
        {4.9406564584124654e-324, "5e-324"},            {0.30000000000000004, "0.30000000000000004"},
        {3.141592653589793, "3.141592653589793"},       {9223372036854775808.0, "9.223372036854776e+18"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kit::json::write(Value(row.value), false), row.text);
        auto back = kit::json::parse(row.text);
        ASSERT_TRUE(back);
        // Exact equality is meant, not nearness: 0.30000000000000004 needs all 17 digits because
        // 0.3 is a different double, while "5e-324" is enough to find the smallest double again.
        EXPECT_EQ(back->doubleValue(), row.value);
    }
}

// Builds the same content through JsonWriter calls and expects the bytes that write() gives. The
// keys are passed in sorted order, since that is the order in which write() lays out a dictionary.
TEST(JsonWrite, PieceByPieceIsLaidOutAsTheWholeValue) {
    const Value whole{{"a", Value::array({1, Value{{"k", Value()}}, Value::array()})},
                      {"b", Value{{"x", true}}},
                      {"c", "中"},
                      {"d", Value::dict()}};
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        kit::json::JsonWriter w(pretty);
        w.openObject();
        EXPECT_TRUE(w.key("a"));
        w.openArray();
        EXPECT_TRUE(w.value(1));
        // A complete Value can be put in the middle of a piecewise text; in the pretty layout it
        // must take on the indentation of the depth it lands at.
        EXPECT_TRUE(w.value(Value{{"k", Value()}}));
        w.openArray();
        // close() takes no argument and ends the innermost open container: first the empty array,
        // then the array under "a".
        w.close();
        w.close();
        EXPECT_TRUE(w.key("b"));
        w.openObject();
        EXPECT_TRUE(w.key("x"));
        EXPECT_TRUE(w.value(true));
        w.close();
        EXPECT_TRUE(w.key("c"));
        EXPECT_TRUE(w.text("中"));
        EXPECT_TRUE(w.key("d"));
        w.openObject();
        w.close();
        w.close();
        EXPECT_EQ(w.take(), kit::json::write(whole, pretty));
        // A new text after take().
        EXPECT_TRUE(w.value(Value::array({2})));
        EXPECT_EQ(w.take(), kit::json::write(Value::array({2}), pretty));
    }
    // Bad input is reported at the call itself by a false result, not kept back until take().
    kit::json::JsonWriter w(false);
    w.openArray();
    EXPECT_FALSE(w.text(std::string("\xC3\x28")));
    EXPECT_FALSE(w.key(std::string("\xFF")));
    EXPECT_FALSE(w.value(Value(kit::Bytes{1})));
}

// A bad part anywhere refuses the whole value, even an empty Bytes three containers down. In the
// "a plain run" row the broken sequence starts at byte 18, behind two full words of eight, so the
// fast pass over plain text has to stop for it. Infinity and NaN are refused because JSON has no
// number for them.
TEST(JsonWrite, RefusesWhatJsonCannotCarry) {
    const Value rows[] = {
        Value(kit::Bytes{1, 2}),
        Value(kit::Date{1}),
        Value(std::numeric_limits<double>::infinity()),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(std::string("\xC3\x28", 2)),
        Value(std::string("\xED\xA0\x80", 3)),
        Value(std::string("a plain run, then \xC3\x28", 20)),
        Value(std::string("中文\xC3\x28")),
        Value(std::string("中文\xE4\xB8")),
        Value{{std::string("\xFF"), 1}},
        Value::array({1, Value{{"deep", Value::array({Value(kit::Bytes{})})}}}),
    };
    for (const auto& v : rows) {
        SCOPED_TRACE(v.description());
        EXPECT_FALSE(kit::json::write(v, false));
        EXPECT_FALSE(kit::json::write(v, true));
        // write() reports its reason through the same lastError() that parse() uses, so a caller
        // should read it before the next call of either.
        EXPECT_NE(kit::json::lastError(), "");
    }
}

}  // namespace
