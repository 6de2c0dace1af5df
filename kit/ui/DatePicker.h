#pragma once
// A date, time or count-down picker.  A person's pick is kept within the
// minimum and maximum dates and sends value-changed.

#include <optional>
#include <string>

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
    // Kept within the minimum and maximum.
    void setDate(Date d, bool animated = false);
    std::optional<Date> minimumDate;
    std::optional<Date> maximumDate;
    int minuteInterval = 1;
    double countDownDuration = 0;
    std::string locale;

    bool userSetDate(Date d);

private:
    Date date_;
};

}  // namespace kit
