#pragma once
// Date formatting and parsing with the patterns the client uses
// ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "MM-dd HH:mm", "HH:mm", "yyyy年MM月dd日" ...),
// in the process's local time zone.  Letters: yyyy yy MM M dd d HH H hh h mm m
// ss s SSS a; text in single quotes and any other character stand as they are.

#include <optional>
#include <string>

namespace kit {

struct DateFormat {
    static std::string format(double unixSeconds, const std::string& pattern);
    // Nothing when the text does not match the pattern as a whole.
    static std::optional<double> parse(const std::string& text, const std::string& pattern);
    // Start of the local calendar day holding t.
    static double startOfDay(double unixSeconds);
    // Whole calendar days from the day of `from` to the day of `to` (local).
    static int calendarDaysBetween(double from, double to);
};

}  // namespace kit
