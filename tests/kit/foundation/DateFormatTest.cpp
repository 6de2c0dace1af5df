/*
 * Checks that times in seconds and their local text convert both ways, and that day arithmetic
 * follows local midnights. Nearly all expectations are offsets from kStartTime, 10:00 local on
 * 2026-03-15, so subtracting 10 * 3600 lands on that day's midnight. The expected values hold only
 * while the process runs in UTC+8. The last test switches the process-wide zone and has to put it
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "kit/foundation/DateFormat.h"
#include "tests/support/FoundationFixture.h"

using kit::DateFormat;

class DateFormatTest : public kit::testsupport::FoundationTest {};

// Pins the anchor that the other tests compute from: if the fixture's time or zone moved, this
// fails first and explains the rest.
TEST_F(DateFormatTest, FixtureStartsAtTheDocumentedLocalTime) {
    EXPECT_EQ(DateFormat::format(kStartTime, "yyyy-MM-dd HH:mm:ss"), "2026-03-15 10:00:00");
}

TEST_F(DateFormatTest, FormatsEveryPatternLetter) {
    // The quarter second is exact in binary, so SSS gives 250 with no rounding to allow for.
    const double t = kStartTime + 4 * 3600 + 5 * 60 + 7 + 0.25;  // 14:05:07.250
    struct Case { const char* pattern; const char* text; };
    // A single letter drops the leading zero (M gives 3) where a double one pads. Quoted text is
    // copied literally and a doubled quote yields one quote, so 'h' after HH prints h instead of
    // an hour.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2026-03-15 14:05:07"},
        {"yyyy-MM-dd", "2026-03-15"},
        {"MM-dd HH:mm", "03-15 14:05"},
        {"HH:mm", "14:05"},
        {"yyyy年MM月dd日", "2026年03月15日"},
        {"M月d日 H:m:s", "3月15日 14:5:7"},
        {"yy/M/d", "26/3/15"},
        {"hh:mm a", "02:05 PM"},
        {"h a", "2 PM"},
        {"HH:mm:ss.SSS", "14:05:07.250"},
        {"yyyyMMddHHmmss", "20260315140507"},
        {"'at' HH'h' ''x''", "at 14h 'x'"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormat::format(t, c.pattern), c.text) << c.pattern;
}

TEST_F(DateFormatTest, ParseRoundTripsAndRejectsPartialOrImpossibleText) {
    struct Case { const char* text; const char* pattern; std::optional<double> expected; };
    // Separated fields may have fewer digits than the pattern, while adjoining ones are split by
    // width. 12:00 AM is hour 0, hence the start of the day. Impossible fields such as February 30
    // or hour 24 are refused, not rolled over into the next month or day.
    const Case cases[] = {
        {"2026-03-15 10:00:00", "yyyy-MM-dd HH:mm:ss", kStartTime},
        {"2026-03-15", "yyyy-MM-dd", kStartTime - 10 * 3600},
        {"2026年03月15日", "yyyy年MM月dd日", kStartTime - 10 * 3600},
        {"20260315100000", "yyyyMMddHHmmss", kStartTime},
        {"2026-3-5", "yyyy-MM-dd", kStartTime - 10 * 3600 - 10 * 86400},
        {"2026-03-15 10:00:00.5", "yyyy-MM-dd HH:mm:ss.S", kStartTime + 0.5},
        {"2026-03-15 10:00 PM", "yyyy-MM-dd hh:mm a", kStartTime + 12 * 3600},
        {"2026-03-15 12:00 AM", "yyyy-MM-dd hh:mm a", kStartTime - 10 * 3600},
        {"2026-03-15 10:00:00 trailing", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        {"2026-03-15", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-02-30", "yyyy-MM-dd", std::nullopt},
        {"2026-13-01", "yyyy-MM-dd", std::nullopt},
        {"2026-03-15 24:00", "yyyy-MM-dd HH:mm", std::nullopt},
        {"", "yyyy-MM-dd", std::nullopt},
        {"abc", "yyyy-MM-dd", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormat::parse(c.text, c.pattern), c.expected) << c.text;

    // Whole seconds only, because the pattern carries no fraction and the comparison is exact.
    for (double t : {kStartTime, kStartTime + 86399, 946656000.0 /* 2000-01-01 00:00 local */}) {
        auto back = DateFormat::parse(DateFormat::format(t, "yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(back, t);
    }
}

TEST_F(DateFormatTest, CalendarDaysCountLocalMidnights) {
    const double midnight = DateFormat::startOfDay(kStartTime);  // 2026-03-15 00:00 local
    EXPECT_EQ(midnight, kStartTime - 10 * 3600);
    struct Case { double from, to; int days; };
    // The count is of midnights crossed, not of elapsed time: 23:00 to 00:01 two dates later is
    // barely 25 hours yet gives 2, and going backwards gives a negative count.
    const Case cases[] = {
        {midnight + 86400 - 1, midnight + 86400, 1},      // one second across midnight
        {midnight, midnight + 86400 - 1, 0},              // the same day
        {kStartTime, kStartTime - 86400, -1},
        {midnight + 23 * 3600, midnight + 2 * 86400 + 60, 2},
        // 2026-02-28 to 2026-03-01 and across a year's end.
        {midnight - 15 * 86400, midnight - 14 * 86400, 1},
        {*DateFormat::parse("2025-12-31 23:59", "yyyy-MM-dd HH:mm"), *DateFormat::parse("2026-01-01 00:01", "yyyy-MM-dd HH:mm"), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFormat::calendarDaysBetween(c.from, c.to), c.days)
            << DateFormat::format(c.from, "yyyy-MM-dd HH:mm:ss") << " -> " << DateFormat::format(c.to, "yyyy-MM-dd HH:mm:ss");
    }
    // 16:00 UTC is already the next local day in UTC+8.
    EXPECT_EQ(DateFormat::format(midnight + 86400, "yyyy-MM-dd"), "2026-03-16");
}

// Local times either side of a daylight-saving change read with that day's offset.
TEST_F(DateFormatTest, ParsingFollowsTheZonesDaylightSaving) {
    // tzset makes the C library take up the new TZ value. The first two rows are two hours apart
    // on the clock but only 3600 seconds apart in time, because the hour between 02:00 and 03:00
    // is skipped that night.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Case { const char* text; std::optional<double> expected; };
    const Case cases[] = {
        {"2026-03-29 01:30:00", 1774744200.0},  // +01:00, before the change
        {"2026-03-29 03:30:00", 1774747800.0},  // +02:00, after it
        {"2026-07-01 12:00:00", 1782900000.0},
        {"2024-02-29 00:00:00", 1709161200.0},  // a leap day
        {"2026-02-29 00:00:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormat::parse(c.text, "yyyy-MM-dd HH:mm:ss"), c.expected) << c.text;
    EXPECT_EQ(DateFormat::startOfDay(1782900000.0), 1782856800.0);  // 2026-07-01 00:00 +02:00
    // POSIX zone strings count westward, so CST-8 is eight hours ahead of UTC. The checks above
    // are EXPECT, not ASSERT, so a failure still reaches this restore.
    setenv("TZ", "CST-8", 1);
    tzset();
}
