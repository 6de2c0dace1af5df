/*
 * Helpers for time, text checks, text measuring, JSON reading and distances, which callers can use
 * in any order. The current time comes from kit::Clock, and addresses and device facts come from
 * the settings and the bundle. The one value kept between calls is the notification flag, which
 * setNotificationPermission writes and getNoticeSet reads. Input that cannot be read gives a plain
 * result instead of an exception: 0 for a date text, false from a validator, nothing for JSON.
 */
#include "src/net/CommonUtils.h"

#include "kit/foundation/Environment.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <numbers>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Regex.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"
#include "src/net/TransportHost.h"

namespace client {

namespace {

const char* const kDateTime = "yyyy-MM-dd HH:mm:ss";
const char* const kDay = "yyyy-MM-dd";
struct NotificationPermission {
    // Starts as false, so getNoticeSet answers no until setNotificationPermission has reported
    // otherwise. It is atomic so that the two may run on different threads.
    std::atomic<bool> allowed{false};
};
std::atomic<bool>& notificationsAllowed() {
    return kit::Environment::current().get<NotificationPermission>().allowed;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Marks that belong to the character before them.
bool joinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x200D;
}

// Judges a whole sequence by its first character, or by a keycap mark in second place. The
// sequence must not be empty, since the first unit is read at once; stringContainsEmoji always
// passes at least one.
bool isEmojiSequence(std::u16string_view seq) {
    char16_t hs = seq[0];
    if (hs >= 0xD800 && hs <= 0xDBFF) {
        if (seq.size() < 2) return false;
        // Joins a surrogate pair into its code point. For D83D DE00 that is 0x3D * 0x400 + 0x200 +
        // 0x10000 = 0x1F600, which lies inside the range tested next.
        char32_t uc = ((char32_t(hs) - 0xD800) * 0x400) + (char32_t(seq[1]) - 0xDC00) + 0x10000;
        return uc >= 0x1D000 && uc <= 0x1F77F;
    }
    // A first character of one unit with more behind it counts only if the second unit is the
    // enclosing keycap U+20E3, as in a digit drawn as a key.
    if (seq.size() > 1) return seq[1] == 0x20E3;
    return (hs >= 0x2100 && hs <= 0x27FF) || (hs >= 0x2B05 && hs <= 0x2B07) || (hs >= 0x2934 && hs <= 0x2935) ||
           (hs >= 0x3297 && hs <= 0x3299) || hs == 0x00A9 || hs == 0x00AE || hs == 0x303D || hs == 0x3030 ||
           hs == 0x2B55 || hs == 0x2B1C || hs == 0x2B1B || hs == 0x2B50;
}

}  // namespace

kit::Value& CommonUtils::convertNullData(kit::Value& dict) {
    if (!dict.isDict()) return dict;
    for (auto& [key, value] : dict.dict_()) {
        if (value.isNull()) value = "";
    }
    return dict;
}

bool CommonUtils::checkLogin() { return TransportHost::current().userId().empty(); }

std::string CommonUtils::getTimestamp() {
    return std::to_string(static_cast<std::int64_t>(std::floor(kit::Clock::now())));
}

std::string CommonUtils::getSystemTime() { return kit::DateFormat::format(kit::Clock::now(), kDateTime); }

int CommonUtils::getDayWithpastTime(const std::string& time) {
    auto past = kit::DateFormat::parse(time, kDateTime);
    // A text that does not parse gives 0, which a caller cannot tell from a time today.
    if (!past) return 0;
    return kit::DateFormat::calendarDaysBetween(*past, kit::Clock::now());
}

int CommonUtils::timeIntervalSinceWithDate(kit::Date date) {
    // Counts full spans of 86400 seconds, not changes of date: 90000 seconds give 1, while ten
    // minutes across midnight give 0. getDayWithpastTime is the one that counts by the calendar.
    auto seconds = static_cast<std::int32_t>(kit::Clock::now() - date.seconds);
    return seconds / 86400;
}

// Today is formatted as a day and parsed back, which drops the time of day. The divisor 31536000
// is 365 * 86400, so leap days add up: forty years hold ten of them, and the result turns 40 ten
// days before the fortieth birthday.
int CommonUtils::getAgeWithBirthday(const std::string& birthday) {
    std::string todayText = kit::DateFormat::format(kit::Clock::now(), kDay);
    auto today = kit::DateFormat::parse(todayText, kDay);
    auto birth = kit::DateFormat::parse(birthday, kDay);
    // A birthday is personal: the line says only that one was read.
    kit::log::printf("currentDate %s birthDay %s", todayText.c_str(), "<redacted>");
    if (!today || !birth) return 0;
    // Divided before the cut: the seconds of 69 years and more do not fit an int.
    return static_cast<int>((*today - *birth) / 31536000);
}

const kit::Value& CommonUtils::bizIdOrId(const kit::Value& data) {
    // The result is a reference obtained from data, so data has to stay alive while it is used.
    return data.has("bizId") ? data.get("bizId") : data.get("id");
}

std::string CommonUtils::serviceWebBase() {
    return "http://" + kit::Settings::string("backend.web_host") + "/QA_platform";
}

std::optional<std::string> CommonUtils::relativeTimeText(std::int64_t timeGapMs) {
    // A server clock slightly ahead of ours must not give a negative age.
    std::int64_t ms = timeGapMs < 0 ? 0 : timeGapMs;
    std::int64_t s = ms / 1000;
    // Each limit is one millisecond short of the next unit, so from minutes upward a band starts
    // at 1: 59,999 ms reads as 59 seconds and 60,000 ms as 1 minute. A month is 30 days here, and
    // 31,104,000,000 ms, twelve such months, is the first age without a text.
    if (ms <= 59'999) return kit::text::format("%d秒前", int(s));
    if (ms <= 3'599'999) return kit::text::format("%d分钟前", int(s / 60));
    if (ms <= 86'399'999) return kit::text::format("%d小时前", int(s / 3600));
    if (ms <= 2'591'999'999) return kit::text::format("%d天前", int(s / 86'400));
    if (ms <= 31'103'999'999) return kit::text::format("%d个月前", int(s / 2'592'000));
    return std::nullopt;
}

float CommonUtils::getIOSVersion() {
    return static_cast<float>(kit::leadingDouble(kit::Bundle::main().systemVersion));
}

bool CommonUtils::getNoticeSet() {
    // Below system version 7 the answer is no, whatever the stored flag says.
    if (getIOSVersion() < 7) return false;
    return notificationsAllowed().load();
}

void CommonUtils::setNotificationPermission(bool allowed) { notificationsAllowed() = allowed; }

std::string CommonUtils::machineName() { return kit::Bundle::main().machineName; }

bool CommonUtils::isValidateMobile(const std::string& mobile) {
    // Eleven digits: a prefix of 13, 15, 17 or 18, a third digit and eight more. The class [^4,\D]
    // shuts out 4, the comma and every non-digit, so after 15 any digit but 4 will do.
    return kit::regex::matchesWhole(R"(^((13[0-9])|(15[^4,\D])|(18[0-9])|(17[0-9]))\d{8}$)", mobile);
}

bool CommonUtils::validateEmail(const std::string& email) {
    // The last label must have two to four letters, so an address ending in ".info" passes and one
    // ending in ".museum" does not.
    return kit::regex::matchesWhole(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})", email);
}

bool CommonUtils::validateUserName(const std::string& name) {
    return kit::regex::matchesWhole("^[A-Za-z0-9_]{4,20}+$", name);
}

bool CommonUtils::validatePassword(const std::string& password) {
    return kit::regex::matchesWhole("^[a-zA-Z0-9]{6,20}+$", password);
}

bool CommonUtils::validateBankCard(const std::string& cardNo) {
    return kit::regex::matchesWhole("^[0-9]{16,19}+$", cardNo);
}

bool CommonUtils::isValidZipcode(const std::string& zipcode) {
    if (zipcode.size() != 6) return false;
    for (unsigned char c : zipcode) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Each of the first 17 digits is multiplied by its weight, and the sum modulo 11 picks the
// expected last character from kCheck. A 1 followed by sixteen zeros sums to 7, so the last
// character must be kCheck[7], which is '5'. The birth date inside the number is not looked at.
bool CommonUtils::checkIdentityCardNo(const std::string& idNo) {
    static const int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char kCheck[] = "10X98765432";
    if (idNo.size() != 18) return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        unsigned char c = static_cast<unsigned char>(idNo[std::size_t(i)]);
        if (c < '0' || c > '9') return false;
        sum += (c - '0') * kWeights[i];
    }
    // Raised to upper case first, so a small x is accepted where the table holds X.
    return std::toupper(static_cast<unsigned char>(idNo[17])) == kCheck[sum % 11];
}

bool CommonUtils::stringContainsEmoji(const std::string& text) {
    std::u16string units = kit::text::toUtf16(text);
    auto codePointAt = [&](std::size_t i, std::size_t& width) -> char32_t {
        char16_t u = units[i];
        // Only a high surrogate with a low one right behind it is read as a pair. A lone surrogate
        // is taken as one unit, so the scan still moves on and never reads past the end.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            width = 2;
            return ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00) + 0x10000;
        }
        width = 1;
        return u;
    };
    std::size_t i = 0;
    while (i < units.size()) {
        // From here to the test below, one visible character is gathered: a base, its marks and
        // whatever joiners tie to it. The sequence is then judged as one, and the scan goes on
        // behind it.
        std::size_t start = i, width = 0;
        codePointAt(i, width);
        i += width;
        // Extend over combining marks, and over the character a joiner pulls in.
        while (i < units.size()) {
            char32_t next = codePointAt(i, width);
            if (!joinsPrevious(next)) break;
            i += width;
            // The character after a joiner is taken in whatever it is. The loop then runs on, so
            // marks and further joiners behind that character still belong to the same sequence.
            if (next == 0x200D && i < units.size()) {
                codePointAt(i, width);
                i += width;
            }
        }
        if (isEmojiSequence(std::u16string_view(units).substr(start, i - start))) return true;
    }
    return false;
}

double CommonUtils::heightForString(const std::string& text, double fontSize, double width) {
    return kit::TextMetrics::boundingSize(text, kit::Font::system(fontSize), {width, kit::TextMetrics::unlimited}).height;
}

double CommonUtils::widthForString(const std::string& text, double fontSize, double height) {
    return kit::TextMetrics::boundingSize(text, kit::Font::system(fontSize), {kit::TextMetrics::unlimited, height}).width;
}

std::optional<kit::Value> CommonUtils::dictionaryWithJsonString(std::optional<std::string_view> json) {
    if (!json) return std::nullopt;
    auto parsed = kit::json::parse(*json);
    // Only the parse is checked, not the kind of value: the text [1] comes back as an array, so a
    // caller that needs a dictionary has to test for one.
    if (!parsed) {
        kit::log::printf("json解析失败：%s", kit::json::lastError().c_str());
        return std::nullopt;
    }
    return parsed;
}

// Takes degrees, both latitudes first and then both longitudes; passing the points one after the
// other would mix the two up.
double CommonUtils::distanceBetweenOrderBy(double lat1, double lat2, double lng1, double lng2) {
    // Vincenty's inverse formula on the WGS-84 ellipsoid.
    const double a = 6378137.0, f = 1 / 298.257223563, b = a * (1 - f);
    const double L = radians(lng2 - lng1);
    const double U1 = std::atan((1 - f) * std::tan(radians(lat1)));
    const double U2 = std::atan((1 - f) * std::tan(radians(lat2)));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    // lambda starts as the plain difference in longitude and is corrected each round until it
    // moves by less than 1e-12 radians. Nearly opposite points may not settle, so the loop ends
    // after 200 rounds and the last values are used.
    double lambda = L, sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    for (int iter = 0; iter < 200; ++iter) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt(std::pow(cosU2 * sinLambda, 2) + std::pow(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda, 2));
        // For two equal points this is 0, and sinAlpha below would divide by it.
        if (sinSigma == 0) return 0;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // cosSqAlpha is 0 when both points lie on the equator; the term is then set to 0 in place
        // of a division by zero.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda = L + (1 - C) * f * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) < 1e-12) break;
    }
    // The values left by the last round feed a series that corrects the angle sigma for the
    // flattening. The result is in metres because b is.
    const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return b * A * (sigma - deltaSigma);
}

double CommonUtils::distance1BetweenOrderBy(double lat1, double lat2, double lng1, double lng2) {
    // Twice a radius of 6371004 m, as the haversine formula needs 2 * R. One degree of longitude
    // on the equator gives about 111,195 m.
    const double diameter = 12742008.0;
    const double dLat = radians(lat2 - lat1), dLng = radians(lng2 - lng1);
    const double h = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::pow(std::sin(dLng / 2), 2);
    // Rounding can lift h slightly above 1 for opposite points, where asin would give NaN; min
    // holds it at 1.
    return diameter * std::asin(std::sqrt(std::min(1.0, h)));
}

}  // namespace client
