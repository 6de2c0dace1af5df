/*
 * Lays out two dividing lines and two buttons at the foot of a card, using the card's size at the
 * time of the call; a later resize does not move them.
 */
#include "src/posts/CardButtonBar.h"

#include "kit/ui/Font.h"

namespace client {

namespace {

std::shared_ptr<kit::Button> cardBarButton(const kit::Rect& frame, const char* title, const kit::Color& colour) {
    auto b = std::make_shared<kit::Button>(frame);
    b->backgroundColor = kit::Color::rgb(250, 250, 250);
    b->setTitle(title);
    b->setTitleColor(colour);
    b->titleLabel()->font = kit::Font::system(15);
    return b;
}

}  // namespace

// The buttons come back without targets, so the caller attaches the actions through the returned
// pair.
std::pair<std::shared_ptr<kit::Button>, std::shared_ptr<kit::Button>> CardButtonBar::add(kit::View& card,
                                                                                         const char* left,
                                                                                         const char* right) {
    const double w = card.frame().width;
    const double h = card.frame().height;
    // On a card 300 wide and 200 high the long line lies at y 150 and the short one at x 149.75,
    // from y 165 to 190.
    for (const kit::Rect& r : {kit::Rect(0, h - 50, w, 0.5), kit::Rect(w / 2 - 0.25, h - 35, 0.5, 25)}) {
        auto line = std::make_shared<kit::View>(r);
        line->backgroundColor = kit::Color::rgb(230, 230, 230);
        card.addSubview(line);
    }
    auto cancel = cardBarButton({0, h - 50, w / 2, 50}, left, kit::Color::rgb(102, 102, 102));
    auto confirm = cardBarButton({w / 2, h - 50, w / 2, 50}, right, kit::Color::rgb(255, 132, 0));
    card.addSubview(cancel);
    card.addSubview(confirm);
    return {cancel, confirm};
}

}  // namespace client
