/*
 * Supplies the look and the fixed positions that the cards share. The functions keep no state and
 * hand back views that the caller must add itself, passing the card's own width and height.
 */
#include "src/compare/TaxCardFrame.h"

#include "src/ui/ColorExtensions.h"

namespace client {

void TaxCardFrame::styleCard(kit::View& card) {
    card.backgroundColor = kit::Color::white();
    card.layer().cornerRadius = 5;
    // Without clipping, the full-width button at the bottom would cover the rounded corners.
    card.setClipsToBounds(true);
}

std::shared_ptr<kit::Label> TaxCardFrame::makeTitle(double width) {
    auto title = std::make_shared<kit::Label>(kit::Rect{0, 20, width, 20});
    title->textAlignment = kit::TextAlignment::Center;
    title->font = kit::Font::system(15);
    title->textColor = colorWithHexString("#333333", 1);
    return title;
}

std::shared_ptr<kit::Button> TaxCardFrame::makeCloseButton(double width, double height) {
    // The button fills the lowest 50 points: a card 200 high has it from y = 150 to 200.
    auto close = std::make_shared<kit::Button>(kit::Rect{0, height - 50, width, 50});
    close->backgroundColor = colorWithHexString("#FAFAFA", 1);
    close->setTitle("知道了");
    close->titleLabel()->font = kit::Font::system(15);
    close->setTitleColor(colorWithHexString("#666666", 1));
    return close;
}

std::shared_ptr<kit::View> TaxCardFrame::makeSeparator(double width, double height) {
    // Uses the same 50 points as the close button so that the line sits on its top edge; change
    // both together.
    auto line = std::make_shared<kit::View>(kit::Rect{0, height - 50, width, 0.5});
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    return line;
}

}  // namespace client
