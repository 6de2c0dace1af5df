/*
 * Lays the row out once, at construction, for the screen's width; users of the row then only set
 * the texts of textLabel and numberLabel.
 */
#include "src/forum/NumberCell.h"

#include "kit/foundation/Screen.h"

namespace client {

NumberCell::NumberCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    mainLayout();
}

void NumberCell::mainLayout() {
    const double w = kit::Screen::main().width;
    accessoryType = kit::TableViewCellAccessory::DisclosureIndicator;
    backgroundColor = kit::Color::white();
    textLabel()->font = kit::Font::system(15);
    auto selected = std::make_shared<kit::View>(frame());
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
    // The label fills the right half but stops 30 points short of the edge, leaving room for the
    // arrow: on a 320-point screen it runs from 160 to 290.
    numberLabel = std::make_shared<kit::Label>(kit::Rect(w / 2, 0, w / 2 - 30, 44));
    numberLabel->font = kit::Font::system(13);
    numberLabel->textColor = kit::Color::lightGray();
    numberLabel->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(numberLabel);
}

}  // namespace client
