/*
 * Builds the bar, adds it to the top of the page and returns it to the caller. Title and back
 * button both start at y 20 and are 44 high, so they end at the bar's lower edge of 64.
 */
#include "src/session/ModalTopBar.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace client {

namespace {
constexpr double kBarHeight = 64;
}

std::shared_ptr<kit::View> addModalTopBar(kit::View& page, const std::string& title, const std::string& backIdentifier,
                                          std::function<void()> onBack) {
    const double width = kit::Screen::main().width;
    auto bar = std::make_shared<kit::View>(kit::Rect{0, 0, width, kBarHeight});
    bar->backgroundColor = kit::Color::rgb(4, 19, 27);
    page.addSubview(bar);

    // Centred on the screen, not on the space beside the button. At a width of 320 it runs from 60
    // to 260 and so begins where the 60-point back button ends.
    auto label = std::make_shared<kit::Label>(kit::Rect{width / 2 - 100, 20, 200, 44});
    label->font = kit::Font::boldSystem(16);
    label->textColor = kit::Color::white();
    label->textAlignment = kit::TextAlignment::Center;
    label->setText(title);
    bar->addSubview(label);

    auto backButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    backButton->setFrame({0, 20, 60, 44});
    backButton->setImage(kit::Image::named("co_navigationbar_back", {18, 16}));
    backButton->accessibilityIdentifier = backIdentifier;
    // The button is its own target because no controller is passed in. It keeps onBack and
    // whatever that captures, so a caller should capture its screen weakly.
    backButton->addTarget(backButton.get(), kit::ControlEvent::TouchUpInside, std::move(onBack));
    bar->addSubview(backButton);
    return bar;
}

}  // namespace client
