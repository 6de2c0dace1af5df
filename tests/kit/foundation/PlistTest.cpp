/*
 * Checks that values written as XML read back equal, and that fromBytes turns XML or binary input
 * into the right value or gives none at all. The XML comes from literals or from toXml, with
 * libplist as a second opinion on both reading and writing. Most binary input comes from
 * BinaryPlistBuilder, whose objects refer to each other by the index returned when they were
 * added; one deep chain is laid out by hand because it needs wider references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistDate.h"
#include "kit/foundation/PlistLibplist.h"
#include "kit/foundation/PlistXml.h"
#include "tests/kit/foundation/PlistTestBytes.h"

using kit::Value;
using kit::plist::fromBytes;
using kit::testsupport::BinaryPlistBuilder;

namespace {

// This date and the next lie outside signed 32-bit seconds since 1970: -2208988800 is below
// -2147483648, and 3155760000 is above 2147483647.
constexpr double k1900 = -2208988800.0;  // 1900-01-01T00:00:00Z
constexpr double k2070 = 3155760000.0;   // 2070-01-01T00:00:00Z
// Seconds from 1970 to 2001. Binary property lists count dates from 2001, so the tests subtract
// this: k2070 becomes 2177452800.
constexpr double kEpoch2001 = 978307200.0;

Value bytes(std::string_view s) { return Value(kit::Bytes(s.begin(), s.end())); }

// One of every kind a store holds, nested.
Value everyKind() {
    // These values would expose a lossy writer: both ends of the 64-bit range, 0.1, the smallest
    // positive double, characters that XML must escape, and empty text and data. The data string
    // is given its length of 10 because it starts with a NUL, where a plain C string would end.
    return Value{{"int", 42},
                 {"negative", -7},
                 {"max", std::numeric_limits<std::int64_t>::max()},
                 {"min", std::numeric_limits<std::int64_t>::min()},
                 {"real", 0.1},
                 {"tiny", 5e-324},
                 {"yes", true},
                 {"no", false},
                 {"text", "老司机 & <friends> \"q\" 'a'\ttab\nline"},
                 {"empty", ""},
                 {"data", bytes(std::string("\0\x01\xff binary", 10))},
                 {"noData", Value(kit::Bytes{})},
                 {"d1900", kit::Date{k1900}},
                 {"d2070", kit::Date{k2070}},
                 {"dNow", kit::Date{1700000000}},
                 {"list", Value::array({1, "two", Value::array(), Value::dict()})},
                 {"nested", Value{{"a&b", Value{{"<c>", Value::array({2.5})}}}}}};
}

TEST(PlistXmlTest, EveryKindRoundTripsExactly) {
    const Value v = everyKind();
    auto xml = kit::plist::toXml(v);
    ASSERT_TRUE(xml);
    EXPECT_EQ(fromBytes(*xml), v);
}

TEST(PlistXmlTest, DatesOutsideThe32BitRangeReadBackExactly) {
    // Besides the two far dates this covers both ends of the accepted range and one second before
    // 1970, where rounding the day toward zero would go wrong: -1 is 1969-12-31T23:59:59Z.
    for (double t : {k1900, k2070, kit::plist::kFirstDate, kit::plist::kLastDate, -1.0}) {
        auto xml = kit::plist::toXml(Value(kit::Date{t}));
        ASSERT_TRUE(xml) << t;
        EXPECT_EQ(fromBytes(*xml), Value(kit::Date{t})) << *xml;
    }
    EXPECT_NE(kit::plist::toXml(Value(kit::Date{k1900}))->find("<date>1900-01-01T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(kit::plist::toXml(Value(kit::Date{k2070}))->find("<date>2070-01-01T00:00:00Z</date>"), std::string::npos);
}

TEST(PlistXmlTest, ValuesAPropertyListCannotHoldMakeTheWriteFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A null inside a dictionary fails the whole write; its key is not quietly dropped.
    for (const Value& v : {Value(), Value{{"k", nullptr}}, Value(kit::Date{nan}), Value(kit::Date{inf}),
                           Value(kit::Date{1e300}), Value(kit::Date{-1e300})}) {
        EXPECT_FALSE(kit::plist::toXml(v)) << v.description();
    }
}

TEST(PlistXmlTest, NestingIsLimited) {
    auto nested = [](std::size_t depth) {
        std::string s = "<plist>";
        for (std::size_t i = 0; i < depth; ++i) s += "<array>";
        for (std::size_t i = 0; i < depth; ++i) s += "</array>";
        return s + "</plist>";
    };
    EXPECT_TRUE(fromBytes(nested(kit::plist::kMaxDepth)));
    EXPECT_FALSE(fromBytes(nested(kit::plist::kMaxDepth + 1)));
    EXPECT_FALSE(fromBytes(nested(100000)));

    Value deep = Value::array();
    // Starting from one array, the loop wraps it kMaxDepth - 1 times, which makes exactly
    // kMaxDepth levels; the extra array in the last check goes one over. Moving the value avoids
    // copying the whole tree at each level.
    for (std::size_t i = 1; i < kit::plist::kMaxDepth; ++i) {
        Value outer = Value::array();
        outer.push(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_TRUE(kit::plist::toXml(deep));
    EXPECT_FALSE(kit::plist::toXml(Value::array({deep})));
}

// What other writers put in files that ours does not: prolog, doctype,
// comments, CDATA, character references, self-closing forms, fractions of
// seconds, hexadecimal and out-of-range integers.
TEST(PlistXmlTest, ReadsTheFormsOtherWritersUse) {
    struct Case {
        const char* xml;
        Value expected;
    };
    // In the string case the references turn "a&#x41;&#66;&amp;" into "aAB&", the CDATA part adds
    // "<x>" literally and the comment vanishes. Integers beyond 64 bits clamp to the nearest end,
    // a fraction of a second is dropped even at .75, white space inside data is skipped, and the
    // later of two equal keys wins.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n<!-- c --><plist version=\"1.0\"><dict/></plist>\n",
         Value::dict()},
        {"<plist><string>a&#x41;&#66;&amp;<![CDATA[<x>]]><!-- gone --></string></plist>", Value("aAB&<x>")},
        {"<plist><string/></plist>", Value("")},
        {"<plist><integer> 0x10 </integer></plist>", Value(16)},
        {"<plist><integer>99999999999999999999</integer></plist>", Value(std::numeric_limits<std::int64_t>::max())},
        {"<plist><integer>-99999999999999999999</integer></plist>", Value(std::numeric_limits<std::int64_t>::min())},
        {"<plist><real>3</real></plist>", Value(3.0)},
        {"<plist><real>-infinity</real></plist>", Value(-std::numeric_limits<double>::infinity())},
        {"<plist><date>2016-01-01T00:00:00.75Z</date></plist>", Value(kit::Date{1451606400})},
        {"<plist><data>aGVs\n\tbG8=</data></plist>", bytes("hello")},
        {"<plist><dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict></plist>",
         Value{{"a", 2}}},
        {"<plist><array><true/><false></false></array></plist>", Value::array({true, false})},
    };
    for (const auto& c : cases) EXPECT_EQ(fromBytes(std::string_view(c.xml)), c.expected) << c.xml;
}

TEST(PlistXmlTest, RefusesWhatIsNotAPropertyList) {
    // Nothing is repaired: a number with a tail, 30 February, an unknown entity or text after the
    // root refuses the whole input. A doctype that declares an entity is refused, although the
    // plain SYSTEM doctype above reads.
    const char* cases[] = {
        "",
        "garbage",
        "<plist>",
        "<plist><dict><key>a</key><integer>1</integer>",  // cut short
        "<plist><dict><key>a</key></dict></plist>",       // key without value
        "<plist><dict><integer>1</integer></dict></plist>",
        "<plist><string>1</string><string>2</string></plist>",
        "<plist><integer>12abc</integer></plist>",
        "<plist><real>1.5x</real></plist>",
        "<plist><date>2016-02-30T00:00:00Z</date></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>a$b=</data></plist>",
        "<plist><string>&unknown;</string></plist>",
        "<plist><string>&#0;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string><b>bold</b></string></plist>",
        "<plist><set/></plist>",
        "<plist><array></dict></plist>",
        "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>",
        "<plist><string>a</string></plist>trailing",
        "<plist><!-- never closed",
    };
    for (const char* c : cases) EXPECT_FALSE(fromBytes(std::string_view(c))) << c;
}

// libplist is what wrote the stores before: files it wrote must read the
// same, and it must read what we write the same.
TEST(PlistXmlTest, AgreesWithLibplistInBothDirections) {
    // libplist keeps dates as 32-bit seconds since 2001, so the sample stays inside that range.
    Value sample = everyKind();
    sample.erase("d1900");
    sample.erase("d2070");
    // A date in 1990 takes the place of the two erased ones: counted from 2001 it is -347155200,
    // well within 32 bits.
    sample["d1990"] = kit::Date{631152000};
    const Value samples[] = {sample, Value::dict(), Value::array({Value::dict(), 1}), Value("text"), Value(-1)};
    for (const Value& v : samples) {
        auto ours = kit::plist::toXml(v);
        ASSERT_TRUE(ours);
        // Each side's output goes to the other side's reader, so a mistake shared by one writer
        // and its own reader cannot cancel out.
        EXPECT_EQ(kit::plist::libplist::fromXml(*ours), v) << *ours;
        auto theirs = kit::plist::libplist::toXml(v);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(fromBytes(*theirs), v) << *theirs;
    }
}

TEST(PlistBinaryTest, ReadsEveryKindItHolds) {
    BinaryPlistBuilder b;
    const auto kText = b.ascii("text"), kWide = b.ascii("wide"), kNum = b.ascii("n"), kWhen = b.ascii("when"),
               kOld = b.ascii("old"), kList = b.ascii("list");
    // The pair 0xD83D, 0xDE97 joins to 0x10000 + 0x3D * 0x400 + 0x297 = 0x1F697, which is F0 9F 9A
    // 97 in UTF-8. The integer 200 is stored as the single byte C8 and must read as unsigned;
    // taken as signed it would be -56.
    const auto text = b.ascii("hi"), wide = b.utf16({0x8F66, 0xD83D, 0xDE97}), num = b.integer(200),
               when = b.date(k2070 - kEpoch2001), old = b.date(k1900 - kEpoch2001);
    const auto list = b.array({num, text});
    // Keys and values pair up by position. The dictionary and the list both refer to text and num,
    // so an object may be reached more than once without being refused.
    const auto root = b.dict({kText, kWide, kNum, kWhen, kOld, kList}, {text, wide, num, when, old, list});
    EXPECT_EQ(fromBytes(b.build(root)), (Value{{"text", "hi"},
                                               {"wide", "车\xF0\x9F\x9A\x97"},
                                               {"n", 200},
                                               {"when", kit::Date{k2070}},
                                               {"old", kit::Date{k1900}},
                                               {"list", Value::array({200, "hi"})}}));
}

// A date no Value can sensibly hold reads as missing: its key is left out
// and the rest of the store stays.
TEST(PlistBinaryTest, DatesThatCannotBeHeldReadAsMissing) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        BinaryPlistBuilder b;
        // The same bad date sits in the dictionary and in the array. The array closes up over the
        // missing item, so the bad date followed by 1 reads as an array of just 1.
        const auto kd = b.ascii("d"), kk = b.ascii("k"), d = b.date(bad), k = b.integer(1), inList = b.array({d, k});
        const auto kl = b.ascii("l");
        const auto root = b.dict({kd, kk, kl}, {d, k, inList});
        EXPECT_EQ(fromBytes(b.build(root)), (Value{{"k", 1}, {"l", Value::array({1})}})) << bad;
        // A root that is such a date is no store at all.
        BinaryPlistBuilder alone;
        // The argument is evaluated before build runs, so the date is already among the objects
        // when they are laid out.
        EXPECT_FALSE(fromBytes(alone.build(alone.date(bad))));
    }
}

struct Hostile {
    const char* name;
    std::string bytes;
};

std::vector<Hostile> hostileBinaries() {
    std::vector<Hostile> out;
    {
        BinaryPlistBuilder b;
        // A reader that stopped at the NUL would take this for "1", so the text must be refused
        // and not shortened.
        const auto k = b.ascii("uid"), v = b.utf16({'1', 0x0000, '2'});
        out.push_back({"U+0000 in a UTF-16 string", b.build(b.dict({k}, {v}))});
    }
    {
        BinaryPlistBuilder b;
        const auto k = b.utf16({'u', 0x0000}), v = b.ascii("1");
        out.push_back({"U+0000 in a UTF-16 key", b.build(b.dict({k}, {v}))});
    }
    {
        BinaryPlistBuilder b;
        const auto k = b.ascii("u"), v = b.utf16({0xD800, 'a'});
        out.push_back({"unpaired surrogate", b.build(b.dict({k}, {v}))});
    }
    {
        BinaryPlistBuilder b;
        // The marker 0x52 means ASCII text of two bytes. The literal is split because "a" is a
        // hexadecimal digit and would join the escape, and the explicit length of 3 keeps the
        // final NUL.
        const auto k = b.ascii("u"), v = b.add(std::string("\x52" "a\0", 3));
        out.push_back({"NUL in an ASCII string", b.build(b.dict({k}, {v}))});
    }
    {
        BinaryPlistBuilder b;
        const auto k = b.integer(1), v = b.ascii("1");
        out.push_back({"key that is no string", b.build(b.dict({k}, {v}))});
    }
    {
        BinaryPlistBuilder b;
        const auto v = b.ascii("x");
        b.array({v, 77});
        out.push_back({"reference past the last object", b.build(1)});
    }
    {
        BinaryPlistBuilder b;
        b.array({0});
        out.push_back({"array holding itself", b.build(0)});
    }
    {
        // Each level holds the next one twice: 2^40 visits if nothing stops it.
        BinaryPlistBuilder b;
        b.integer(1);
        // Object 0 is the integer, and round i adds object i + 1, which holds object i twice;
        // object 40 is therefore the outermost.
        for (std::uint8_t i = 0; i < 40; ++i) b.array({i, i});
        out.push_back({"shared objects expanding exponentially", b.build(40)});
    }
    {
        BinaryPlistBuilder b;
        b.ascii("x");
        out.push_back({"more objects declared than the table holds", b.build(0, 1000000)});
        out.push_back({"object count near 2^64", b.build(0, ~std::uint64_t(0))});
        // The header takes eight bytes and the object two, so the table really starts at 10. A
        // shift of 200 claims 210, past the end, and the -4 below claims 6, inside the header.
        out.push_back({"offset table past the end", b.build(0, 1, 200)});
        out.push_back({"offset table inside the header", b.build(0, 1, -4)});
    }
    {
        BinaryPlistBuilder b;
        // 0x5F says that the length follows and 0x13 that it takes eight bytes. The length here is
        // 2^63 - 1, so large that adding it to a position can overflow a signed 64-bit sum.
        b.add(std::string("\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10));
        out.push_back({"string longer than the file", b.build(0)});
    }
    {
        BinaryPlistBuilder b;
        // By the same scheme 0x14 announces a length of 2^4 = 16 bytes, and none follow.
        b.add(std::string("\x5F\x14", 2));
        out.push_back({"length marker of unknown width", b.build(0)});
    }
    {
        BinaryPlistBuilder b;
        b.add("\x70");
        out.push_back({"unknown object kind", b.build(0)});
    }
    {
        BinaryPlistBuilder b;
        const auto v = b.ascii("x");
        std::string whole = b.build(b.array({v}));
        // The trailer is found as the last 32 bytes, so losing five makes its fields be read from
        // five bytes too early.
        out.push_back({"cut short", whole.substr(0, whole.size() - 5)});
    }
    out.push_back({"header only", "bplist00"});
    out.push_back({"garbage after the header", "bplist00" + std::string(64, '\xAB')});
    return out;
}

TEST(PlistBinaryTest, HostileFilesReadAsNothing) {
    for (const auto& c : hostileBinaries()) EXPECT_FALSE(fromBytes(c.bytes)) << c.name;
}

TEST(PlistBinaryTest, UTF16TextWithoutU0000Reads) {
    BinaryPlistBuilder b;
    const auto k = b.utf16({'u', 'i', 'd'}), v = b.utf16({'1', 'x', '2'});
    EXPECT_EQ(fromBytes(b.build(b.dict({k}, {v}))), (Value{{"uid", "1x2"}}));
}

TEST(PlistBinaryTest, DeepNestingThroughDistinctObjectsIsRefused) {
    // Two-byte offsets and references: a chain of 600 arrays.
    std::string out = "bplist00";
    // One-byte references cannot number 600 objects, so BinaryPlistBuilder does not serve here.
    // Object 0 is the empty array and object i holds object i - 1, which makes object 599 the top
    // of 600 levels.
    const int n = 600;
    std::vector<std::uint16_t> offsets;
    offsets.push_back(std::uint16_t(out.size()));
    out += "\xA0";  // innermost: empty array
    for (int i = 1; i < n; ++i) {
        offsets.push_back(std::uint16_t(out.size()));
        out += '\xA1';
        out += char((i - 1) >> 8);
        out += char((i - 1) & 0xFF);
    }
    const std::size_t tableAt = out.size();
    for (auto o : offsets) {
        out += char(o >> 8);
        out += char(o & 0xFF);
    }
    std::string trailer(32, '\0');
    // Bytes 6 and 7 give the widths of offsets and references. The count, the top object and the
    // table position follow as eight-byte big-endian numbers; each fits in its last two bytes, as
    // 600 does in 02 58, so the rest stay zero.
    trailer[6] = 2;
    trailer[7] = 2;
    trailer[14] = char(n >> 8);
    trailer[15] = char(n & 0xFF);
    trailer[22] = char((n - 1) >> 8);
    trailer[23] = char((n - 1) & 0xFF);
    trailer[30] = char(tableAt >> 8);
    trailer[31] = char(tableAt & 0xFF);
    EXPECT_FALSE(fromBytes(out + trailer));

    // The same chain within the limit reads.
    std::string shallow = out + trailer;
    // Object 0 alone is one level, so object kMaxDepth - 1 heads exactly kMaxDepth levels. Naming
    // it as the top leaves the later arrays in the file but unreachable. Its bytes are 22 and 23
    // of the 32-byte trailer, hence 10 and 9 from the end.
    const int top = int(kit::plist::kMaxDepth) - 1;
    shallow[shallow.size() - 10] = char(top >> 8);
    shallow[shallow.size() - 9] = char(top & 0xFF);
    EXPECT_TRUE(fromBytes(shallow));
}

TEST(PlistBytesTest, TheRawEntryPointTakesAnyBuffer) {
    EXPECT_FALSE(fromBytes(nullptr, 0));
    const std::string xml = "<plist><integer>1</integer></plist>";
    EXPECT_EQ(fromBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), Value(1));
}

}  // namespace
