/*
 * Builds the birthday pop-up with fixed frames inside innerView, which holds the title, close
 * mark, day label, wheels and confirm button. The wheels' change block rewrites the day label, and
 * the close block hides the pop-up through PopupController. The confirm button gets no target
 * here; it can be reached through confirmButton.
 */
#include "src/user/BirthdayView.h"

#include "kit/foundation/DateFormat.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "src/ui/PopupController.h"

namespace client {

std::shared_ptr<BirthdayView> BirthdayView::defaultBirthdayView() {
    auto view = std::make_shared<BirthdayView>(kit::Rect{0, 0, kWidth, kHeight});
    // Filling the view is a separate step because loadContent calls shared_from_this, which needs
    // a shared_ptr owner; inside the constructor there is none yet.
    view->loadContent();
    return view;
}

BirthdayView::BirthdayView(const kit::Rect& frame) : kit::View(frame) {}

void BirthdayView::loadContent() {
    innerView = std::make_shared<kit::View>(bounds());
    innerView->backgroundColor = kit::Color::white();
    innerView->layer().cornerRadius = 8;
    // Clipping lets the rounded corners cut the subviews as well, not just the white background.
    innerView->setClipsToBounds(true);
    addSubview(innerView);

    auto title = std::make_shared<kit::Label>(kit::Rect{0, 0, kWidth, 44});
    title->setText("选择您的生日");
    title->font = kit::Font::boldSystem(16);
    title->textColor = kit::Color::rgb(51, 51, 51);
    title->textAlignment = kit::TextAlignment::Center;
    innerView->addSubview(title);

    auto close = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    close->setFrame({kWidth - 40, 7, 30, 30});
    close->setImage(kit::Image::named("co_close_gray", {30, 30}));
    // The view owns its controls through innerView, so a strong pointer in their blocks would form
    // a cycle and keep the view alive.
    std::weak_ptr<BirthdayView> weak = std::static_pointer_cast<BirthdayView>(shared_from_this());
    close->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->dismissViewSpringAction();
    });
    innerView->addSubview(close);

    // The day the wheels stand on, in words.
    auto day = std::make_shared<kit::Label>(kit::Rect{0, 44, kWidth, 30});
    day->font = kit::Font::system(15);
    day->textColor = kit::Color::rgb(255, 132, 0);
    day->textAlignment = kit::TextAlignment::Center;
    innerView->addSubview(day);
    dayLabel = day;

    auto picker = std::make_shared<kit::DatePicker>();
    picker->setFrame({0, 74, kWidth, 140});
    picker->mode = kit::DatePicker::Mode::Date;
    picker->locale = "zh_CN";
    picker->addTarget(this, kit::ControlEvent::ValueChanged, [weak] {
        if (auto self = weak.lock()) self->showPickedDay();
    });
    innerView->addSubview(picker);
    datePicker = picker;
    // Gives the label its first text before the wheels move. It has to follow the setting of both
    // dayLabel and datePicker, since showPickedDay does nothing when either is missing.
    showPickedDay();

    auto confirm = std::make_shared<BaseButton>(kit::Button::Type::Custom);
    // The rows share the height of 270: title to 44, day to 74, wheels to 214, then this button
    // from 222 to 258, which leaves 12 below it.
    confirm->setFrame({20, 222, kWidth - 40, 36});
    confirm->setTitle("确定");
    confirm->setTitleColor(kit::Color::white());
    confirm->backgroundColor = kit::Color::rgb(255, 132, 0);
    innerView->addSubview(confirm);
    confirmButton = confirm;
}

void BirthdayView::showPickedDay() {
    auto picker = datePicker.lock();
    auto day = dayLabel.lock();
    // Months and days are padded to two digits, as in 05月.
    if (picker && day) day->setText(kit::DateFormat::format(picker->date().seconds, "yyyy年MM月dd日"));
}

void BirthdayView::dismissViewSpringAction() { PopupController::hideView(*this); }

}  // namespace client
