/*
 * Creates the four subviews on a host view and drives them from a table of looks. The owner fills
 * looks after construction and calls show() when the state changes; pulled() touches the label's
 * colour alone and works without the table.
 */
#include "src/ui/TugloadLogoParts.h"

#include <algorithm>

namespace client {

TugloadLogoParts::TugloadLogoParts(kit::View& host) {
    label = std::make_shared<kit::Label>();
    label->font = kit::Font::boldSystem(16);
    label->textAlignment = kit::TextAlignment::Center;
    label->textColor = kit::Color::rgb(255, 128, 0);
    host.addSubview(label);
    toggle = std::make_shared<kit::Switch>();
    host.addSubview(toggle);
    logo = std::make_shared<kit::ImageView>();
    logo->image = kit::Image::named("Lg_register_logo");
    if (logo->image) logo->setFrame({0, 0, logo->image->size().width, logo->image->size().height});
    host.addSubview(logo);
    loading = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    host.addSubview(loading);
}

void TugloadLogoParts::show(int state) {
    auto it = looks.find(state);
    // An unlisted state leaves text, switch and spinner as they were.
    if (it == looks.end()) return;
    label->setText(it->second.text);
    toggle->setOn(it->second.on, true);
    if (it->second.spinning) {
        loading->startAnimating();
    } else {
        loading->stopAnimating();
    }
}

void TugloadLogoParts::pulled(double percent) {
    // Pulling past the full distance keeps the end colour; at 0.5 the mix is 0.75, 0.25, 0.25.
    const double p = std::clamp(percent, 0.0, 1.0);
    label->textColor = kit::Color{1 - 0.5 * p, 0.5 - 0.5 * p, 0.5 * p, 1};
}

}  // namespace client
