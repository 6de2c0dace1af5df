/*
 * Stacks setting rows from top to bottom with a running offset, top_, that gives each new row its
 * place. Value rows and switch rows both start from row(), which also draws the separator unless
 * groupStart_ says a group has just begun. Rows and gaps must be added in screen order, and
 * finish() comes last because it takes the content height from top_.
 */
#include "src/user/SettingForm.h"

#include "kit/foundation/Screen.h"
#include "src/ui/BaseViewController.h"
#include "src/user/SettingRow.h"

namespace client {

SettingForm::SettingForm(kit::View& root) {
    const kit::Screen& screen = kit::Screen::main();
    root.backgroundColor = kit::Color::rgb(245, 245, 245);
    scroll = std::make_shared<BaseScrollView>(kit::Rect{0, BaseViewController::kNavigationHeight, screen.width,
                                                        screen.height - BaseViewController::kNavigationHeight});
    scroll->delaysContentTouches = false;
    scroll->alwaysBounceVertical = true;
    root.addSubview(scroll);
    views.push_back(scroll);
}

std::shared_ptr<kit::View> SettingForm::row(const std::string& title, bool arrow) {
    const double width = kit::Screen::main().width;
    auto button = makeSettingRow({0, top_, width, kSettingRowHeight}, title, arrow);
    scroll->addSubview(button);
    // The first row sits at 10 without a line; the second sits at 55 and gets its line there.
    if (!groupStart_) scroll->addSubview(makeSettingLine({15, top_, width - 15, 0.5}));
    groupStart_ = false;
    top_ += kSettingRowHeight;
    views.push_back(button);
    return button;
}

std::shared_ptr<kit::Label> SettingForm::valueRow(const std::string& title, const std::string& value,
                                                  std::function<void()> action) {
    // The cast holds because row() returns the button from makeSettingRow(). The action is tested
    // here, before it is moved into the handler below.
    auto button = std::static_pointer_cast<kit::Button>(row(title, action != nullptr));
    const double width = button->frame().width;
    // Ends 30 points from the right edge, clear of the arrow, which starts at 24.
    auto label = std::make_shared<kit::Label>(kit::Rect{width - 215, 0, 185, kSettingRowHeight});
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::rgb(153, 153, 153);
    label->textAlignment = kit::TextAlignment::Right;
    label->setText(value);
    button->addSubview(label);
    if (action) {
        button->addTarget(button.get(), kit::ControlEvent::TouchUpInside, std::move(action));
    } else {
        // Without an action the row takes no touches, so it does not react like a button.
        button->userInteractionEnabled = false;
    }
    views.push_back(label);
    return label;
}

std::shared_ptr<kit::Switch> SettingForm::switchRow(const std::string& title) {
    auto button = row(title, false);
    button->userInteractionEnabled = true;
    auto toggle = std::make_shared<kit::Switch>();
    // Centred in the row, (45 - 31) / 2 = 7 points down, with 66 - 51 = 15 points left at the
    // right.
    toggle->setFrame({button->frame().width - 66, (kSettingRowHeight - 31) / 2, 51, 31});
    toggle->onTintColor = kSettingTint;
    button->addSubview(toggle);
    views.push_back(toggle);
    return toggle;
}

void SettingForm::gap() {
    top_ += 10;
    groupStart_ = true;
}

// Two rows in one group give 10 + 2 * 45 = 100, so the content is 120 high.
void SettingForm::finish() { scroll->setContentSize({kit::Screen::main().width, top_ + 20}); }

}  // namespace client
