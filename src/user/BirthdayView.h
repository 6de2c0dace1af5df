#pragma once
// The birthday pop-up of the personal data page, 260 × 270: a date picker
// (dates only) and a confirm button; the close mark hides it.

#include <memory>

#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/BaseButton.h"

namespace client {

class BirthdayView : public kit::View {
public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 270;

    static std::shared_ptr<BirthdayView> defaultBirthdayView();
    explicit BirthdayView(const kit::Rect& frame);
    std::string_view className() const override { return "BirthdayView"; }

    // Hides the pop-up that shows this view.
    void dismissViewSpringAction();
    // The label above the wheels follows the picked day.
    void showPickedDay();

    std::shared_ptr<kit::View> innerView;
    std::weak_ptr<kit::DatePicker> datePicker;
    std::weak_ptr<BaseButton> confirmButton;
    std::weak_ptr<kit::Label> dayLabel;

private:
    void loadContent();
};

}  // namespace client
