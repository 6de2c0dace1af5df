/*
 * Lays out one submission row and fills it from an item: two text lines on the left, a state
 * picture and a small marker on the right. The constructor builds the views once and reloadData
 * writes only their contents, so the frames stay as first computed.
 */
#include "src/user/ManuscriptCell.h"

#include <cstdint>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Value.h"
#include "src/ui/ColorExtensions.h"

namespace client {

ManuscriptCell::ManuscriptCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // Frames follow the screen width at construction, not the cell's own: at 375 the state picture
    // starts at 302 and ends 13 short of the right edge.
    const double W = kit::Screen::main().width;
    qTitleLab = std::make_shared<kit::Label>(kit::Rect{13, 12, W - 100, 20});
    qTitleLab->font = kit::Font::system(15);
    qTitleLab->textColor = colorWithHexString("#333333", 1);
    contentView()->addSubview(qTitleLab);
    qTimeLab = std::make_shared<kit::Label>(kit::Rect{13, 38, W - 100, 15});
    qTimeLab->font = kit::Font::system(12);
    qTimeLab->textColor = colorWithHexString("#999999", 1);
    contentView()->addSubview(qTimeLab);
    qStateImg = std::make_shared<kit::ImageView>(kit::Rect{W - 73, 15, 60, 35});
    contentView()->addSubview(qStateImg);
    qLookImg = std::make_shared<kit::ImageView>(kit::Rect{W - 83, 10, 10, 10});
    contentView()->addSubview(qLookImg);
}

void ManuscriptCell::reloadData(const ManuscriptItem& item) {
    qTitleLab->setText(item.qTitle);
    qTimeLab->setText(item.qTime);
    // The state's integer value, as a text reads ("abc" is 0).
    const std::int64_t state = kit::Value(item.qState).integerValue();
    const char* picture = state == 1 || state == 2 ? "us_sub_adopted"
                          : state == 0             ? "us_sub_verify"
                          : state == -1            ? "us_sub_unadopted"
                                                   : nullptr;
    // State 2 shares the adopted picture with state 1 and differs by showing qLookImg.
    const bool featured = state == 2;
    if (!picture) return;
    qStateImg->image = kit::Image::named(picture);
    qLookImg->hidden = !featured;
    if (!featured) selectionStyle = kit::TableViewCellSelectionStyle::None;
}

}  // namespace client
