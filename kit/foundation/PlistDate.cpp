/*
 * Converts between seconds since 1970 and the ISO text of a property-list date, using integer
 * calendar arithmetic without the C library's time functions. formatDate splits the seconds into
 * days and a time of day and turns the days into a civil date; parseDate checks the text field by
 * field and goes the opposite way.
 */
#include "kit/foundation/PlistDate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kit::plist {

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// Days since 1970-01-01 of a civil date, proleptic Gregorian.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end, so January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

// The inverse of daysFromCivil, through the same 400-year eras of 146097 days.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{std::int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool digits(std::string_view s, std::size_t at, std::size_t n, unsigned& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + unsigned(s[i] - '0');
    }
    return true;
}

}  // namespace

// The upper bound admits fractions within the last second of 9999, which formatDate rounds down.
bool isHoldableDate(double s) { return std::isfinite(s) && s >= kFirstDate && s < kLastDate + 1; }

std::optional<std::string> formatDate(Date d) {
    if (!isHoldableDate(d.seconds)) return std::nullopt;
    const auto whole = std::int64_t(std::floor(d.seconds));
    std::int64_t days = whole / kDaySeconds;
    std::int64_t rest = whole % kDaySeconds;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 gives day -1 and
    // 86399 seconds, 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += kDaySeconds;
        --days;
    }
    const Civil c = civilFromDays(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(c.y), c.m, c.d, int(rest / 3600),
                  int(rest / 60 % 60), int(rest % 60));
    return std::string(buf);
}

std::optional<Date> parseDate(std::string_view s) {
    unsigned y, mo, d, h, mi, se;
    // Twenty characters is the shortest form; testing that first keeps the fixed positions within
    // the text.
    if (s.size() < 20 || !digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) ||
        s[16] != ':' || !digits(s, 17, 2, se)) {
        return std::nullopt;
    }
    std::size_t i = 19;
    if (s[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return std::nullopt;
    }
    if (i + 1 != s.size() || s[i] != 'Z') return std::nullopt;
    // The month is checked before daysInMonth uses it as an index.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || se > 59) {
        return std::nullopt;
    }
    const std::int64_t secs = daysFromCivil(y, mo, d) * kDaySeconds + h * 3600 + mi * 60 + se;
    return Date{double(secs)};
}

}  // namespace kit::plist
