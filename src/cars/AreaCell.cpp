/*
 * A table cell with a single label, made in the constructor and given its frame at each layout,
 * when the row's real size is known.
 */
#include "src/cars/AreaCell.h"

#include <algorithm>

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace client {

AreaCell::AreaCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    areaLab = std::make_shared<kit::Label>();
    areaLab->font = kit::Font::system(14);
    areaLab->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(areaLab);
}

void AreaCell::layoutSubviews() {
    kit::TableViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    // The width is clamped at zero: a content width of 100 leaves 86, while one of 10 would
    // otherwise give -4.
    areaLab->setFrame(kit::Rect{14, 0, std::max(0.0, b.width - 14), b.height});
}

}  // namespace client
