/*
 * Checks the static helpers of CommonUtils against fixed inputs, from null cleaning and request
 * headers to dates, form validators, JSON, distances and text measurement. Results that depend on
 * surroundings are steered through process-wide state: the manual clock, the installed
 * TransportHost, the main bundle's system version and the notification permission. Tests that
 * touch such state or read the captured log run on CommonUtilsTest, whose base supplies the
 * starting time; the validator, distance and text tests need no fixture. Larger groups of inputs
 * sit in local case tables, and a failing row prints its own input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/net/CommonUtils.h"
#include "src/net/TransportHost.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class CommonUtilsTest : public kit::testsupport::FoundationTest {
protected:
    // The fixture starts at 2026-03-15 10:00:00 local time.
    static void moveClockTo(double t) { kit::Clock::setManualTime(t); }
    void TearDown() override {
        // The installed host is shared by the whole process, so it is removed after each test;
        // otherwise a later test expecting a visitor would see this one's user.
        TransportHost::install(nullptr);
        FoundationTest::TearDown();
    }
};

TEST_F(CommonUtilsTest, NullCleaningTouchesOnlyTheTopLevel) {
    // One sample of each situation: a null directly under the top level, a zero that must not be
    // mistaken for null, and nulls one level down inside a dictionary and an array.
    kit::Value reply{{"icon", nullptr}, {"zero", 0}, {"user", kit::Value{{"nickname", nullptr}}},
                     {"list", kit::Value::array({kit::Value()})}};
    // The cleaning works in place and returns the same object, so a caller holding the original
    // sees the changes too.
    kit::Value& same = CommonUtils::convertNullData(reply);
    EXPECT_EQ(&same, &reply);
    // Only "icon" turns into the empty text. The nested nickname and the null array element stay
    // null, so readers of inner dictionaries still have to cope with nulls.
    EXPECT_EQ(reply, kit::Value({{"icon", ""}, {"zero", 0}, {"user", kit::Value{{"nickname", nullptr}}},
                                 {"list", kit::Value::array({kit::Value()})}}));

    // A value that is itself null has no entries to clean and stays null; it does not become the
    // empty text.
    kit::Value nothing;
    EXPECT_TRUE(CommonUtils::convertNullData(nothing).isNull());
}

// The user the layers above the transport report.
class FakeHost final : public TransportHost {
public:
    // Starts empty and is changed by tests after installation, which works because the test and
    // the transport share one host object.
    std::string uid;
    std::string userId() override { return uid; }
    Coordinate coordinate() override { return {23.5, 113.25}; }
    std::string pushClientId() override { return "push-7"; }
    std::string sex() override { return "男"; }
    std::string configuredVersion() override { return "3.2"; }
};

// The result reads the opposite way from the name: true means nobody is signed in, false means
// there is a user.
TEST_F(CommonUtilsTest, LoginCheckAsksTheTransportHost) {
    // Before anything is installed, requests go out as a visitor's.
    EXPECT_TRUE(CommonUtils::checkLogin());

    auto host = std::make_shared<FakeHost>();
    TransportHost::install(host);
    // An installed host with an empty user id still counts as a visitor.
    EXPECT_TRUE(CommonUtils::checkLogin());
    // The id changes without a new install, so the next check passes only if the host is asked on
    // each call and no earlier answer is kept.
    host->uid = "42";
    EXPECT_FALSE(CommonUtils::checkLogin());

    // Installing null is the way to remove a host, and it brings the visitor answer back.
    TransportHost::install(nullptr);
    EXPECT_TRUE(CommonUtils::checkLogin());
}

TEST_F(CommonUtilsTest, TheDefaultHeaderCarriesWhatTheHostReports) {
    // With no host the header falls back to fixed values: the user id "visit", version "1.0" and
    // an empty push id.
    const kit::Value visitor = CommonUtils::createPostDefaultHeaderParams();
    EXPECT_EQ(visitor["uid"], kit::Value("visit"));
    EXPECT_EQ(visitor["cversionname"], kit::Value("1.0"));
    EXPECT_EQ(visitor["pushcid"], kit::Value(""));

    auto host = std::make_shared<FakeHost>();
    host->uid = "10200";
    TransportHost::install(host);
    const kit::Value header = CommonUtils::createPostDefaultHeaderParams();
    EXPECT_EQ(header["uid"], kit::Value("10200"));
    // The order is swapped against the host's coordinate: {23.5, 113.25} is sent with the second
    // number first, each with six decimals and a '#' between them.
    EXPECT_EQ(header["coordinates"], kit::Value("113.250000#23.500000"));
    EXPECT_EQ(header["pushcid"], kit::Value("push-7"));
    EXPECT_EQ(header["cversionname"], kit::Value("3.2"));
}

TEST_F(CommonUtilsTest, TimeStampsComeFromTheClock) {
    // The extra 0.75 seconds shows that fractions are cut off; rounding would give 1773540001 and
    // 10:00:01.
    moveClockTo(kStartTime + 0.75);
    EXPECT_EQ(CommonUtils::getTimestamp(), "1773540000");
    EXPECT_EQ(CommonUtils::getSystemTime(), "2026-03-15 10:00:00");
}

// Counts midnights passed, not spans of 24 hours. With the clock at 00:00:01, a time two seconds
// earlier (23:59:59) already gives 1, and so does the start of that same day.
TEST_F(CommonUtilsTest, CalendarDaysSinceATime) {
    moveClockTo(kStartTime + 14 * 3600 + 1);  // 2026-03-16 00:00:01
    struct Case {
        const char* time;
        int days;
    };
    // February 2026 has 28 days, so 16 February to 16 March gives 28. A text that is no time gives
    // 0, the same answer as today.
    const Case cases[] = {
        {"2026-03-16 00:00:00", 0},
        {"2026-03-15 23:59:59", 1},
        {"2026-03-15 00:00:00", 1},
        {"2026-03-14 23:59:59", 2},
        {"2026-02-16 12:00:00", 28},
        {"not a time", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::getDayWithpastTime(c.time), c.days) << c.time;
}

// Counts full spans of 24 hours, unlike the calendar count above: 47 hours is 1 day, 48 hours is
// 2, and a minute is 0.
TEST_F(CommonUtilsTest, WholeDaysSinceADate) {
    EXPECT_EQ(CommonUtils::timeIntervalSinceWithDate(kit::Date{kStartTime - 47 * 3600}), 1);
    EXPECT_EQ(CommonUtils::timeIntervalSinceWithDate(kit::Date{kStartTime - 48 * 3600}), 2);
    EXPECT_EQ(CommonUtils::timeIntervalSinceWithDate(kit::Date{kStartTime - 60}), 0);
}

TEST_F(CommonUtilsTest, AgeInYearsOf365Days) {
    struct Case {
        const char* birthday;
        int age;
    };
    // The age is the elapsed days divided by 365 with the rest dropped, so leap days add up. From
    // 1990-03-15 there are 13149 days, giving 36. The 1906 row spans 43830 days, or 3786912000
    // seconds, past the 2147483647 a 32-bit int can hold, so the seconds need a wider type. An
    // unreadable birthday gives 0.
    const Case cases[] = {
        {"2025-03-15", 1},  // exactly 365 days
        {"2025-03-16", 0},
        {"1990-03-15", 36},
        {"1906-03-15", 120},  // more seconds than an int holds
        {"2026-03-15", 0},
        {"bad", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::getAgeWithBirthday(c.birthday), c.age) << c.birthday;
    // The birthday is personal data, so the log line may show the current date but has to mask the
    // birth date.
    EXPECT_EQ(kit::log::captured().front(), "currentDate 2026-03-15 birthDay <redacted>");
}

TEST_F(CommonUtilsTest, RelativeTimeTexts) {
    struct Case {
        std::int64_t ms;
        std::optional<std::string> text;
    };
    // Rows come in pairs around each change of unit, and partial units are dropped: 59999 ms is
    // still 59 seconds. Negative differences read as 0 seconds. A month is 30 days (2592000000
    // ms), and from twelve of them, 360 days or 31104000000 ms, there is no text at all.
    const Case cases[] = {
        {0, "0秒前"},
        {-5000, "0秒前"},
        {59'999, "59秒前"},
        {60'000, "1分钟前"},
        {3'599'999, "59分钟前"},
        {3'600'000, "1小时前"},
        {86'399'999, "23小时前"},
        {86'400'000, "1天前"},
        {2'591'999'999, "29天前"},
        {2'592'000'000, "1个月前"},
        {31'103'999'999, "11个月前"},
        {31'104'000'000, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::relativeTimeText(c.ms), c.text) << c.ms;
}

TEST_F(CommonUtilsTest, DeviceFacts) {
    struct Case {
        const char* system;
        float version;
        bool notice;
    };
    const Case cases[] = {{"10.3.1", 10.3f, true}, {"8.0", 8.0f, true}, {"7.1", 7.1f, true}, {"6.1.3", 6.1f, false}};
    // Granted once before the loop, so within it the system version alone decides the notice
    // result.
    CommonUtils::setNotificationPermission(true);
    for (const auto& c : cases) {
        kit::Bundle::main().systemVersion = c.system;
        // Only the first two parts of the version count: "10.3.1" reads as 10.3.
        EXPECT_FLOAT_EQ(CommonUtils::getIOSVersion(), c.version) << c.system;
        EXPECT_EQ(CommonUtils::getNoticeSet(), c.notice) << c.system;
    }
    CommonUtils::setNotificationPermission(false);
    EXPECT_FALSE(CommonUtils::getNoticeSet());
    EXPECT_EQ(CommonUtils::machineName(), kit::Bundle::main().machineName);
}

TEST(CommonUtilsValidatorTest, MobileNumbers) {
    struct Case {
        const char* number;
        bool valid;
    };
    // The whole text must be eleven digits with an accepted prefix: 177 passes, while 147 and 154
    // fail. The two rows with a comma in third place have the right length and guard against a
    // pattern whose character set lets the comma through.
    const Case cases[] = {
        {"13912345678", true},  {"15012345678", true},  {"18012345678", true}, {"17712345678", true},
        {"15412345678", false}, {"14712345678", false}, {"1391234567", false}, {"139123456789", false},
        {"1391234567a", false}, {"12345678901", false}, {"", false},           {"+8613912345678", false},
        {"18,12345678", false}, {"15,12345678", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::isValidateMobile(c.number), c.valid) << c.number;
}

TEST(CommonUtilsValidatorTest, IdentityCardNumbers) {
    struct Case {
        const char* number;
        bool valid;
    };
    // The last character is a check character computed from the 17 digits before it. For
    // 11010519491231002 the weighted sum is 167, which leaves 2 modulo 11 and maps to X, accepted
    // in either case. For 44010619900307251 it is 258, leaving 5, which maps to 7; so the same
    // number ending in 8 fails.
    const Case cases[] = {
        {"11010519491231002X", true},  {"11010519491231002x", true},  {"440106199003072517", true},
        {"110105194912310021", false}, {"440106199003072518", false}, {"44010619900307251", false},
        {"4401061990030725177", false}, {"44010619900307A517", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::checkIdentityCardNo(c.number), c.valid) << c.number;
}

TEST(CommonUtilsValidatorTest, FormPatterns) {
    EXPECT_TRUE(CommonUtils::validateEmail("driver.wang@mail.vantrel.test"));
    EXPECT_TRUE(CommonUtils::validateEmail("a_b+c@x.cn"));
    // The last part of the domain has five letters here, which is too long; "test" with four and
    // "cn" with two pass above.
    EXPECT_FALSE(CommonUtils::validateEmail("a@b.abcde"));
    EXPECT_FALSE(CommonUtils::validateEmail("no-at-sign.com"));

    EXPECT_TRUE(CommonUtils::validateUserName("user_01"));
    EXPECT_FALSE(CommonUtils::validateUserName("abc"));
    // Five Chinese characters are refused for their kind, whereas "abc" above holds only permitted
    // letters and fails on length.
    EXPECT_FALSE(CommonUtils::validateUserName("用户名用户"));

    EXPECT_TRUE(CommonUtils::validatePassword("abc123"));
    EXPECT_FALSE(CommonUtils::validatePassword("abc12"));
    // Long enough, but the underscore that user names allow is refused in passwords.
    EXPECT_FALSE(CommonUtils::validatePassword("abc_123"));

    EXPECT_TRUE(CommonUtils::validateBankCard("6222021234567890"));
    EXPECT_TRUE(CommonUtils::validateBankCard("6222021234567890123"));
    EXPECT_FALSE(CommonUtils::validateBankCard("622202123456789"));

    EXPECT_TRUE(CommonUtils::isValidZipcode("510000"));
    EXPECT_FALSE(CommonUtils::isValidZipcode("51000"));
    EXPECT_FALSE(CommonUtils::isValidZipcode("51000a"));
    // These are full-width digits, so the check must accept ASCII digits only and not whatever
    // Unicode classes as a digit.
    EXPECT_FALSE(CommonUtils::isValidZipcode("５１００００"));
}

TEST(CommonUtilsValidatorTest, EmojiByCodePoint) {
    struct Case {
        const char* text;
        bool emoji;
    };
    const Case cases[] = {
        {"普通的文字 abc", false}, {"好😀", true},   {"\u2600", true},  {"\u00A9 2026", true},
        {"1\u20E3", true},         {"\u2B50", true}, {"é", false},      {"\U0001F9C0", false},
        {"a\u0301", false},        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::stringContainsEmoji(c.text), c.emoji) << c.text;
}

TEST_F(CommonUtilsTest, JsonTextsParse) {
    // Despite the function's name, a top-level array is accepted and returned as an array.
    EXPECT_EQ(CommonUtils::dictionaryWithJsonString(std::string(R"([1,"二"])")), kit::Value::array({1, "二"}));
    EXPECT_EQ(CommonUtils::dictionaryWithJsonString(std::string(R"({"a":null})")), kit::Value({{"a", nullptr}}));
    EXPECT_EQ(CommonUtils::dictionaryWithJsonString(std::nullopt), std::nullopt);
    // Absent input gives no value silently. This has to be checked before the broken text below,
    // which adds the one expected log line.
    EXPECT_TRUE(kit::log::captured().empty());

    EXPECT_EQ(CommonUtils::dictionaryWithJsonString(std::string("{broken")), std::nullopt);
    ASSERT_EQ(kit::log::captured().size(), 1u);
    // Finding the prefix at position 0 means the line starts with it; the parser's own wording
    // after it is left open.
    EXPECT_EQ(kit::log::captured()[0].rfind("json解析失败：", 0), 0u);
}

TEST(CommonUtilsDistanceTest, GeodesicAndSphericalDistances) {
    // One degree of longitude on the equator and a quarter meridian.
    EXPECT_NEAR(CommonUtils::distanceBetweenOrderBy(0, 0, 0, 1), 111319.49, 0.01);
    // Both latitudes come first, then both longitudes: (0, 90, 0, 0) runs from the equator to the
    // pole. Passing points as latitude and longitude pairs would compile and give wrong distances.
    EXPECT_NEAR(CommonUtils::distanceBetweenOrderBy(0, 90, 0, 0), 10001965.73, 0.01);
    // Identical points must give exactly 0, so the comparison has no tolerance.
    EXPECT_EQ(CommonUtils::distanceBetweenOrderBy(23.1, 23.1, 113.3, 113.3), 0);
    EXPECT_NEAR(CommonUtils::distance1BetweenOrderBy(0, 0, 0, 1), 111194.996, 0.001);
    // Points on opposite sides of the globe, the extreme input for a spherical formula: 180 times
    // the 111194.996 m of one degree is about 20015099 m.
    EXPECT_NEAR(CommonUtils::distance1BetweenOrderBy(0, 0, 0, 180), 20015099.2, 1);
    // Guangzhou to Shenzhen, about 104 km either way.
    double g = CommonUtils::distanceBetweenOrderBy(23.1291, 22.5431, 113.2644, 114.0579);
    double s = CommonUtils::distance1BetweenOrderBy(23.1291, 22.5431, 113.2644, 114.0579);
    EXPECT_NEAR(g, 104000, 1500);
    // The ellipsoid and the sphere may differ by half a percent, about 520 m on this route.
    EXPECT_NEAR(s, g, g * 0.005);
}

TEST(CommonUtilsTextTest, MeasuresWithTheSystemFont) {
    // Chinese characters are as wide as the font size; a line is as tall as the font needs (21 at 14).
    EXPECT_DOUBLE_EQ(CommonUtils::widthForString("车友社区", 14, 100), 56);
    EXPECT_DOUBLE_EQ(CommonUtils::heightForString("车友社区", 14, 100), 21);
    // At width 60 a line holds four characters (56) and a fifth would need 70, so eight characters
    // take two lines of 21.
    EXPECT_DOUBLE_EQ(CommonUtils::heightForString("车友社区车友社区", 14, 60), 42);
    // A line break in the text starts a new line even though both characters would fit on one.
    EXPECT_DOUBLE_EQ(CommonUtils::heightForString("一\n二", 14, 100), 42);
    EXPECT_LT(CommonUtils::widthForString("abc", 14, 100), CommonUtils::widthForString("车友社", 14, 100));
}

}  // namespace
}  // namespace client
