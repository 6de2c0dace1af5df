/*
 * Builds ready-styled pieces for form screens, which the caller stacks by passing a y for each.
 * Widths come from the main screen rather than from the parent, except for a caption, which is
 * given its whole frame. The helpers that take a parent add the piece to it and return it, so the
 * caller can attach behaviour; topBar only returns its bar, and the caller has to add it. close
 * chooses the way a screen is left.
 */
#include "src/session/AccountFormViews.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"

namespace client {

namespace {

const kit::Color kAccent = kit::Color::rgb(255, 205, 52);
// Serves both as the top bar's background and as the title colour on the accent buttons, so a
// change shows in both places.
const kit::Color kNavigation = kit::Color::rgb(4, 19, 27);
const kit::Color kGrey = kit::Color::rgb(153, 153, 153);

}  // namespace

std::shared_ptr<kit::View> AccountFormViews::topBar(const std::string& title, std::function<void()> onBack,
                                                    const std::string& backImage, const std::string& backIdentifier) {
    const double width = kit::Screen::main().width;
    auto bar = std::make_shared<kit::View>(kit::Rect{0, 0, width, kTopBarHeight});
    bar->backgroundColor = kNavigation;

    auto titleLabel = std::make_shared<kit::Label>(kit::Rect{width / 2 - 100, 20, 200, 44});
    titleLabel->font = kit::Font::boldSystem(16);
    titleLabel->textColor = kit::Color::white();
    titleLabel->textAlignment = kit::TextAlignment::Center;
    titleLabel->setText(title);
    bar->addSubview(titleLabel);

    auto back = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // An empty image name selects the text button, which is also 10 wider than the one with an
    // image.
    if (backImage.empty()) {
        back->setFrame({0, 20, 70, 44});
        back->setTitle("返回");
        back->setTitleColor(kit::Color::white());
        back->titleLabel()->font = kit::Font::system(15);
    } else {
        back->setFrame({0, 20, 60, 44});
        back->setImage(kit::Image::named(backImage, {18, 16}));
    }
    back->accessibilityIdentifier = backIdentifier;
    // Calling an empty std::function throws, so a bar made without a handler has to check at the
    // tap.
    back->addTarget(bar.get(), kit::ControlEvent::TouchUpInside, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    bar->addSubview(back);
    return bar;
}

// Adds a white row across the screen and returns the field inside it, not the row. rightInset
// keeps the field clear of something placed at the right: with 100 on a screen 375 wide, the field
// is 375 - 30 - 100 = 245 wide.
std::shared_ptr<kit::TextField> AccountFormViews::fieldRow(kit::View& parent, double y, const std::string& placeholder,
                                                          double rightInset) {
    const double width = kit::Screen::main().width;
    auto row = std::make_shared<kit::View>(kit::Rect{0, y, width, kRowHeight});
    row->backgroundColor = kit::Color::white();
    parent.addSubview(row);
    auto field = std::make_shared<kit::TextField>(kit::Rect{15, 0, width - 30 - rightInset, kRowHeight});
    field->placeholder = placeholder;
    field->font = kit::Font::system(15);
    row->addSubview(field);
    return field;
}

// Meant to share its y with a fieldRow. It goes into the same parent, not into the row, so it must
// be added after the row or the row's white background would cover it.
std::shared_ptr<BaseButton> AccountFormViews::codeButton(kit::View& parent, double y) {
    const double width = kit::Screen::main().width;
    auto button = std::make_shared<BaseButton>(kit::Button::Type::Custom);
    // 7 above and 14 off the height centre the button vertically in the row.
    button->setFrame({width - 15 - kCodeButtonWidth, y + 7, kCodeButtonWidth, kRowHeight - 14});
    button->backgroundColor = kAccent;
    button->setTitle("获取验证码");
    button->setTitleColor(kNavigation);
    button->titleLabel()->font = kit::Font::system(13);
    parent.addSubview(button);
    return button;
}

std::shared_ptr<BaseLab> AccountFormViews::countdownLabel(kit::View& parent, double y) {
    const double width = kit::Screen::main().width;
    // Has the same frame as codeButton for the same y, so one can stand in for the other without
    // moving anything.
    auto label = std::make_shared<BaseLab>(kit::Rect{width - 15 - kCodeButtonWidth, y + 7, kCodeButtonWidth,
                                                     kRowHeight - 14});
    label->backgroundColor = kit::Color::rgb(220, 220, 220);
    label->textColor = kit::Color::rgb(102, 102, 102);
    label->font = kit::Font::system(12);
    label->textAlignment = kit::TextAlignment::Center;
    // Starts hidden because it would otherwise cover a code button added before it; the caller
    // reveals it when needed.
    label->hidden = true;
    parent.addSubview(label);
    return label;
}

std::shared_ptr<kit::Button> AccountFormViews::mainButton(kit::View& parent, double y, const std::string& title) {
    const double width = kit::Screen::main().width;
    auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    button->setFrame({15, y, width - 30, 44});
    button->backgroundColor = kAccent;
    button->setTitle(title);
    button->setTitleColor(kNavigation);
    button->titleLabel()->font = kit::Font::boldSystem(16);
    button->layer().cornerRadius = 6;
    parent.addSubview(button);
    return button;
}

// Pops the screen if it was pushed and dismisses it otherwise. The first screen of a navigation
// stack has nothing beneath it to return to, so it is dismissed like one without a navigation
// controller.
void AccountFormViews::close(kit::ViewController& screen) {
    auto nav = screen.navigationController();
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() != &screen) {
        // The pop names no screen and takes the topmost one, so close expects the given screen to
        // be on top.
        nav->popViewController(true);
    } else {
        screen.dismissViewController(true);
    }
}

std::shared_ptr<kit::Label> AccountFormViews::caption(kit::View& parent, const kit::Rect& frame,
                                                      const std::string& text) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(13);
    label->textColor = kGrey;
    label->setText(text);
    parent.addSubview(label);
    return label;
}

}  // namespace client
