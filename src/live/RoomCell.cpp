/*
 * Lays out a chat row as one wrapping label on a clear, unselectable cell and fills it with text.
 */
#include "src/live/RoomCell.h"

#include "kit/foundation/Screen.h"

namespace client {

RoomCell::RoomCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::clear();
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    // The 44 leaves 10 points on the left and 34 on the right: a 320-point screen gives a
    // 276-point label.
    contentLab = std::make_shared<kit::Label>(kit::Rect{10, 5, kit::Screen::main().width - 44, 0});
    contentLab->textColor = kit::Color::rgb(51, 51, 51);
    contentLab->font = kit::Font::system(13);
    // Zero lifts the line limit, so long text wraps.
    contentLab->numberOfLines = 0;
    contentView()->addSubview(contentLab);
}

void RoomCell::setRoomDataWithTextMsg(const std::string& text) { contentLab->setText(text); }

}  // namespace client
