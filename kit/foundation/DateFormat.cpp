/*
 * Converts between Unix seconds and local-time text by splitting a pattern into tokens, each a run
 * of one field letter or a stretch of literal text, and walking them in order. Formatting prints
 * the C library's local time token by token. Parsing consumes the text the same way, then checks
 * the fields together and turns them into seconds through a day count and the zone's offset. The
 * day helpers reuse that arithmetic. Between calls only parsing keeps state, the last tokenized
 * pattern of each thread.
 */
#include "kit/foundation/DateFormat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "kit/foundation/Text.h"

namespace kit {

namespace {

// One piece of a pattern: a run of one field letter, or literal text.
struct Token {
    char field = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
};

bool isFieldLetter(char c) {
    return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'S' || c == 'a';
}

// "yyyy-MM" gives y with count 4, the literal "-" and M with count 2. Neighbouring literal pieces
// join into one token.
std::vector<Token> tokenize(const std::string& pattern) {
    std::vector<Token> out;
    auto addLiteral = [&](const std::string& s) {
        if (out.empty() || out.back().field) out.push_back(Token{});
        out.back().literal += s;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is a quote
                addLiteral("'");
                i += 2;
                continue;
            }
            std::string quoted;
            ++i;
            // Field letters lose their meaning inside quotes; without a closing quote the literal
            // runs to the end of the pattern.
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        quoted += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += pattern[i++];
            }
            addLiteral(quoted);
        } else if (isFieldLetter(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            out.push_back(Token{c, int(j - i), {}});
            i = j;
        } else {
            addLiteral(std::string(1, c));
            ++i;
        }
    }
    return out;
}

std::string padded(long value, int width) { return text::format("%0*ld", width, value); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, keeping yoe within 0 to
    // 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;
}

bool isLeapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(long y, long m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

long utcOffsetAt(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

// Local wall-clock time to Unix seconds.  mktime would do, but it reloads the
// zone on every call (a stat of /etc/localtime when TZ is unset), which made
// parsing a list of dates cost microseconds each.  The second lookup settles
// times near a daylight-saving change.
std::time_t localToUnix(long y, long mo, long d, long h, long mi, long s) {
    const std::time_t wall = std::time_t(daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + s);
    // The wall time is first read as if it were UTC, to get a near enough offset. Eight hours
    // east, 08:00 on 1970-01-01 gives wall 28800, both offsets 28800 and the result 0.
    const long first = utcOffsetAt(wall);
    const long second = utcOffsetAt(wall - first);
    return wall - second;
}

// The last pattern's pieces, since callers parse many texts with one pattern.
const std::vector<Token>& tokensOf(const std::string& pattern) {
    thread_local std::string lastPattern;
    thread_local std::vector<Token> lastTokens;
    // The returned reference holds only until this thread asks for another pattern, which replaces
    // the tokens in place. Being per thread, the cache needs no lock.
    if (lastTokens.empty() || pattern != lastPattern) {
        lastTokens = tokenize(pattern);
        lastPattern = pattern;
    }
    return lastTokens;
}

std::tm localParts(double t) {
    // Rounding down, not toward zero, puts -0.5 in second -1, which agrees with the fraction of
    // 0.5 that format computes.
    std::time_t whole = std::time_t(std::floor(t));
    std::tm tm{};
    localtime_r(&whole, &tm);
    return tm;
}

}  // namespace

std::string DateFormat::format(double unixSeconds, const std::string& pattern) {
    std::tm tm = localParts(unixSeconds);
    double fraction = unixSeconds - std::floor(unixSeconds);
    std::string out;
    for (const auto& t : tokenize(pattern)) {
        int w = t.count >= 2 ? 2 : 1;
        switch (t.field) {
            case 0: out += t.literal; break;
            case 'y':
                out += t.count == 2 ? padded((tm.tm_year + 1900) % 100, 2) : padded(tm.tm_year + 1900, t.count);
                break;
            case 'M': out += padded(tm.tm_mon + 1, w); break;
            case 'd': out += padded(tm.tm_mday, w); break;
            case 'H': out += padded(tm.tm_hour, w); break;
            case 'h': out += padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, w); break;
            case 'm': out += padded(tm.tm_min, w); break;
            case 's': out += padded(tm.tm_sec, w); break;
            case 'S': {
                // Leading digits of the fraction, cut rather than rounded so a
                // time never shows the next second; microseconds are all a double keeps.
                long micros = std::min(999999L, std::lround(fraction * 1e6));
                int digits = std::min(t.count, 6);
                // For SSS a fraction of 0.25 gives 250000 micros, divided by 1000 to 250. The cap
                // above keeps a fraction that rounds up to a million from gaining a seventh digit;
                // letters past the sixth print zeros.
                long scaled = micros / long(std::pow(10, 6 - digits));
                out += padded(scaled, digits) + std::string(std::size_t(t.count - digits), '0');
                break;
            }
            case 'a': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
        }
    }
    return out;
}

std::optional<double> DateFormat::parse(const std::string& text, const std::string& pattern) {
    // Fields absent from the pattern keep these values, so HH:mm alone gives a time on 1 January
    // 2000.
    long year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    bool twelveHour = false;
    int pm = -1;
    std::size_t pos = 0;
    auto readNumber = [&](int maxDigits, long& value) {
        std::size_t start = pos;
        value = 0;
        // The digit limit lets fields stand side by side: yyyyMMdd reads 20240305 as 2024, 03 and
        // 05.
        while (pos < text.size() && int(pos - start) < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos++] - '0');
        }
        return pos > start;
    };
    for (const auto& t : tokensOf(pattern)) {
        if (!t.field) {
            // pos never passes the end of the text, so compare cannot throw; a text that is too
            // short compares unequal.
            if (text.compare(pos, t.literal.size(), t.literal) != 0) return std::nullopt;
            pos += t.literal.size();
            continue;
        }
        long v = 0;
        int maxDigits = t.count >= 2 ? t.count : 2;
        switch (t.field) {
            case 'y':
                if (!readNumber(t.count == 2 ? 2 : std::max(4, t.count), v)) return std::nullopt;
                year = t.count == 2 ? 2000 + v : v;
                break;
            case 'M': if (!readNumber(maxDigits, month)) return std::nullopt; break;
            case 'd': if (!readNumber(maxDigits, day)) return std::nullopt; break;
            case 'H': if (!readNumber(maxDigits, hour)) return std::nullopt; break;
            case 'h':
                if (!readNumber(maxDigits, hour)) return std::nullopt;
                twelveHour = true;
                break;
            case 'm': if (!readNumber(maxDigits, minute)) return std::nullopt; break;
            case 's': if (!readNumber(maxDigits, second)) return std::nullopt; break;
            case 'S': {
                std::size_t start = pos;
                if (!readNumber(t.count, v)) return std::nullopt;
                // Divided by the digits actually read, not the count asked for: 25 under SSS is
                // 0.25.
                fraction = double(v) / std::pow(10.0, double(pos - start));
                break;
            }
            case 'a':
                if (text.compare(pos, 2, "AM") == 0) pm = 0;
                else if (text.compare(pos, 2, "PM") == 0) pm = 1;
                else return std::nullopt;
                pos += 2;
                break;
        }
    }
    if (pos != text.size()) return std::nullopt;
    // The marker may stand before or after the hour, so it is applied once all fields are read. 12
    // AM becomes 0 and 12 PM becomes 12; without a marker the hour counts as morning.
    if (twelveHour) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour %= 12;
        if (pm == 1) hour += 12;
    } else if (pm == 1 && hour < 12) {
        hour += 12;
    }
    // The month must be checked before daysInMonth uses it as an index.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // 31 April does not exist; it is not rolled over into May.
    if (day > daysInMonth(year, month)) return std::nullopt;
    const std::time_t t = localToUnix(year, month, day, hour, minute, second);
    return double(t) + fraction;
}

double DateFormat::startOfDay(double unixSeconds) {
    // The offset is looked up for midnight itself, since it can differ from the one at unixSeconds
    // on a day when the clocks change.
    const std::tm tm = localParts(unixSeconds);
    return double(localToUnix(tm.tm_year + 1900L, tm.tm_mon + 1L, tm.tm_mday, 0, 0, 0));
}

int DateFormat::calendarDaysBetween(double from, double to) {
    // Comparing day numbers instead of elapsed seconds makes 23:59 to 00:01 one day; the result is
    // negative when `to` falls on an earlier day.
    std::tm a = localParts(from), b = localParts(to);
    return int(daysFromCivil(b.tm_year + 1900L, unsigned(b.tm_mon + 1), unsigned(b.tm_mday)) -
               daysFromCivil(a.tm_year + 1900L, unsigned(a.tm_mon + 1), unsigned(a.tm_mday)));
}

}  // namespace kit
