/*
 * Lays out one level row as two equal centred columns under a hairline; the card that owns the
 * table fills in the texts and colours.
 */
#include "src/credits/AchievementInfoCell.h"

#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

std::shared_ptr<kit::Label> column(const kit::Rect& frame) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(14);
    label->textColor = colorWithHexString("#333333", 1);
    label->textAlignment = kit::TextAlignment::Center;
    return label;
}

}  // namespace

AchievementInfoCell::AchievementInfoCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    initView();
}

void AchievementInfoCell::initView() {
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    // Inset by 15 on both sides: 15 + 238 + 15 is the row's width of 268.
    auto line = std::make_shared<kit::View>(kit::Rect{15, 0, 238, 0.5});
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    contentView()->addSubview(line);
    // Two columns of 134 make up the same 268, so these fixed frames suit a card of that width
    // only.
    keyLab = column({0, 0, 134, 35});
    contentView()->addSubview(keyLab);
    volueLab = column({134, 0, 134, 35});
    contentView()->addSubview(volueLab);
}

}  // namespace client
