/*
 * Holds a date and shows it as a row of wheels, converting between seconds and local calendar
 * parts. The mode picks the wheels in parts(), wheels() derives titles and selected rows from the
 * current values, and userSelectWheelRow() turns a chosen row back into a value. These two have to
 * agree on the first year and the minute step, or a row would mean something else than its title.
 * Date changes pass through setDate(), which applies the limits; the countdown mode changes
 * countDownDuration and leaves the date alone.
 */
#include "kit/ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"

namespace kit {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

std::tm localParts(double seconds) {
    // Floor rather than truncation, so that times before 1970 go the right way: -0.5 belongs to
    // second -1, not 0.
    std::time_t t = std::time_t(std::floor(seconds));
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

double fromParts(std::tm parts) {
    // Lets mktime work out daylight saving for the new date. A flag kept from a July date could
    // shift a January one by an hour.
    parts.tm_isdst = -1;
    return double(std::mktime(&parts));
}

// The month counts from 0, as in tm_mon, so 1 is February. 1900 gives 28 days and 2000 gives 29.
int daysIn(int year, int month0) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month0 == 1 && leap ? 29 : days[std::clamp(month0, 0, 11)];
}

double firstAllowed() {
    std::tm parts{};
    parts.tm_year = kFirstYear - 1900;
    parts.tm_mday = 1;
    return fromParts(parts);
}

// The seconds stay 0, so the limit is 23:59:00 on the last day.
double lastAllowed() {
    std::tm parts{};
    parts.tm_year = kLastYear - 1900;
    parts.tm_mon = 11;
    parts.tm_mday = 31;
    parts.tm_hour = 23;
    parts.tm_min = 59;
    return fromParts(parts);
}

}  // namespace

DatePicker::DatePicker() : date_{Clock::now()} { setFrame({0, 0, 320, 216}); }

void DatePicker::setDate(Date d, bool) {
    // NaN has to be caught first: it fails both comparisons below and would pass through the clamp
    // unchanged.
    if (!std::isfinite(d.seconds)) d = Date{Clock::now()};
    if (minimumDate && d.seconds < minimumDate->seconds) d = *minimumDate;
    if (maximumDate && d.seconds > maximumDate->seconds) d = *maximumDate;
    // Applied last, so the fixed year range holds even when minimumDate or maximumDate lies
    // outside it.
    d.seconds = std::clamp(d.seconds, firstAllowed(), lastAllowed());
    date_ = d;
}

bool DatePicker::userSetDate(Date d) {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    setDate(d);
    // Sent here and not in setDate(), so changes from code stay silent. It is sent even if the
    // limits leave the date as it was.
    sendActions(ControlEvent::ValueChanged);
    return true;
}

std::vector<DatePicker::Part> DatePicker::parts() const {
    switch (mode) {
        case Mode::Date: return {Part::Year, Part::Month, Part::Day};
        case Mode::Time:
        case Mode::CountDownTimer: return {Part::Hour, Part::Minute};
        case Mode::DateAndTime: break;
    }
    return {Part::Year, Part::Month, Part::Day, Part::Hour, Part::Minute};
}

std::vector<DatePicker::Wheel> DatePicker::wheels() const {
    const bool zh = chinese();
    // At least 1 keeps the minute loop moving and the division defined; at most 30 leaves two rows
    // or more.
    const int step = std::clamp(minuteInterval, 1, 30);
    std::tm now = localParts(date_.seconds);
    int hour = now.tm_hour, minute = now.tm_min;
    if (mode == Mode::CountDownTimer) {
        // The cap of 86399 seconds is one short of a day, so the hour stays at 23 or below. 5400
        // seconds make 90 minutes, shown as 1 and 30.
        const long total = long(std::clamp(countDownDuration, 0.0, 86399.0)) / 60;
        hour = int(total / 60);
        minute = int(total % 60);
    }
    const int firstYear = std::max(kFirstYear, minimumDate ? localParts(minimumDate->seconds).tm_year + 1900 : 0);
    const int lastYear = std::min(kLastYear, maximumDate ? localParts(maximumDate->seconds).tm_year + 1900 : kLastYear);
    std::vector<Wheel> out;
    for (Part part : parts()) {
        Wheel w;
        switch (part) {
            case Part::Year:
                // The inner maximum keeps one row on the wheel even when the limits leave no year
                // between them.
                for (int y = firstYear; y <= std::max(firstYear, lastYear); ++y)
                    w.titles.push_back(std::to_string(y) + (zh ? "年" : ""));
                w.selected = now.tm_year + 1900 - firstYear;
                break;
            // All twelve months are listed whatever the limits; a choice outside them is pulled
            // back by setDate().
            case Part::Month:
                for (int m = 1; m <= 12; ++m) w.titles.push_back(std::to_string(m) + (zh ? "月" : ""));
                w.selected = now.tm_mon;
                break;
            case Part::Day:
                // The number of rows follows the current month, so this wheel changes length with
                // the year and month.
                for (int d = 1; d <= daysIn(now.tm_year + 1900, now.tm_mon); ++d)
                    w.titles.push_back(std::to_string(d) + (zh ? "日" : ""));
                w.selected = now.tm_mday - 1;
                break;
            case Part::Hour:
                for (int h = 0; h < 24; ++h) w.titles.push_back(text::format("%02d", h) + (zh ? "时" : ""));
                w.selected = hour;
                break;
            case Part::Minute:
                for (int m = 0; m < 60; m += step) w.titles.push_back(text::format("%02d", m) + (zh ? "分" : ""));
                // Rounds down to a row: minute 37 with a step of 15 selects row 2, shown as 30,
                // while the date itself keeps 37.
                w.selected = minute / step;
                break;
        }
        w.selected = std::clamp(w.selected, 0, std::max(0, int(w.titles.size()) - 1));
        out.push_back(std::move(w));
    }
    return out;
}

bool DatePicker::userSelectWheelRow(int wheel, int row) {
    const auto kinds = parts();
    if (wheel < 0 || wheel >= int(kinds.size())) return false;
    // Checked here as well as in userSetDate(), because the countdown branch does not go through
    // that method.
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    const auto shown = wheels();
    row = std::clamp(row, 0, std::max(0, int(shown[std::size_t(wheel)].titles.size()) - 1));
    const int step = std::clamp(minuteInterval, 1, 30);
    if (mode == Mode::CountDownTimer) {
        long total = long(std::clamp(countDownDuration, 0.0, 86399.0)) / 60;
        long h = total / 60, m = total % 60;
        if (kinds[std::size_t(wheel)] == Part::Hour) h = row;
        else m = row * step;
        // Whole minutes only: at 90 minutes, hour row 2 gives 2 * 60 + 30 = 150 minutes, or 9000
        // seconds.
        countDownDuration = double((h * 60 + m) * 60);
        sendActions(ControlEvent::ValueChanged);
        return true;
    }
    std::tm p = localParts(date_.seconds);
    switch (kinds[std::size_t(wheel)]) {
        case Part::Year: {
            // The same start as in wheels(): with a minimum in 2020, row 3 means 2023.
            const int firstYear =
                std::max(kFirstYear, minimumDate ? localParts(minimumDate->seconds).tm_year + 1900 : 0);
            p.tm_year = firstYear + row - 1900;
            break;
        }
        // Leaves the day for the step below: 31 January moved to row 1 becomes the last day of
        // February, where mktime alone would roll it into March.
        case Part::Month: p.tm_mon = row; break;
        case Part::Day: p.tm_mday = row + 1; break;
        case Part::Hour: p.tm_hour = row; break;
        case Part::Minute: p.tm_min = row * step; break;
    }
    // A day past the end of the new month stays on its last day.
    p.tm_mday = std::min(p.tm_mday, daysIn(p.tm_year + 1900, p.tm_mon));
    return userSetDate(Date{fromParts(p)});
}

}  // namespace kit
