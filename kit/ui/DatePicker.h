#pragma once
// A date, time or count-down picker.  A person's pick is kept within the
// minimum and maximum dates (and never before 1900) and sends value-changed.
// The picker shows its date as wheels (year, month, day; hour, minute) in
// the local time zone; a person turns one wheel at a time.

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/Control.h"

namespace kit {

class DatePicker : public Control {
public:
    enum class Mode { Time, Date, DateAndTime, CountDownTimer };

    DatePicker();
    std::string_view className() const override { return "DatePicker"; }

    Mode mode = Mode::DateAndTime;
    Date date() const { return date_; }
    // Kept within the minimum and maximum, and within 1900 to 2100.
    void setDate(Date d, bool animated = false);
    std::optional<Date> minimumDate;
    std::optional<Date> maximumDate;
    int minuteInterval = 1;
    double countDownDuration = 0;
    std::string locale;

    bool userSetDate(Date d);

    // One wheel: its rows' titles and the row standing in the middle.
    struct Wheel {
        std::vector<std::string> titles;
        int selected = 0;
    };
    // The wheels as they stand now, left to right.
    std::vector<Wheel> wheels() const;
    // A person turns a wheel to a row (out-of-range rows are held at the ends);
    // false when there is no such wheel or the picker cannot be used.
    bool userSelectWheelRow(int wheel, int row);

private:
    enum class Part { Year, Month, Day, Hour, Minute };
    std::vector<Part> parts() const;
    bool chinese() const { return locale.rfind("zh", 0) == 0; }

    Date date_;
};

}  // namespace kit
