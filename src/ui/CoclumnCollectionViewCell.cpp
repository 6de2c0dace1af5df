/*
 * Shows one tag record and reports taps on its delete button with the index path it was last
 * given. configCell sets text and colours, while selectCellWithType and unselectCell switch the
 * mark and recolour the text. The mark flag also decides where the label starts, so both lay the
 * cell out again at once. The delete button starts hidden, and nothing in the cell reveals it.
 */
#include "src/ui/CoclumnCollectionViewCell.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

constexpr double kTagDeleteSize = 16;
constexpr double kTagMarkWidth = 16;
const kit::Color kTagBlack = kit::Color::black();
const kit::Color kTagFixedGrey = kit::Color::rgb(170, 170, 170);
const kit::Color kTagBorder = kit::Color::rgb(168, 168, 168);

struct TagMark {
    const char* image;
    kit::Color text;
};

TagMark tagMark(int type) {
    if (type == 0) return {"di_plate_topic_selected", kit::Color::rgb(0, 132, 255)};
    if (type == 1) return {"di_plate_car_selected", kit::Color::rgb(201, 102, 133)};
    return {"di_plate_area_selected", kit::Color::rgb(255, 132, 0)};
}

}  // namespace

CoclumnCollectionViewCell::CoclumnCollectionViewCell() {
    contentLabel = std::make_shared<kit::Label>();
    contentLabel->font = kit::Font::system(13);
    contentLabel->numberOfLines = 1;
    contentLabel->textAlignment = kit::TextAlignment::Center;
    // Long names shrink to fit the single line, down to a tenth of the font size.
    contentLabel->adjustsFontSizeToFitWidth = true;
    contentLabel->minimumScaleFactor = 0.1;
    contentLabel->backgroundColor = kit::Color::white();
    contentLabel->layer().cornerRadius = 4;
    contentLabel->layer().borderWidth = 0.5;
    contentLabel->setClipsToBounds(true);
    contentView()->addSubview(contentLabel);
    contentView()->backgroundColor = kit::Color::clear();

    focusView = std::make_shared<kit::ImageView>();
    focusView->userInteractionEnabled = true;
    contentView()->addSubview(focusView);

    deleteButton = std::make_shared<kit::Button>();
    deleteButton->setImage(kit::Image::named("ne_tag_delete", {kTagDeleteSize, kTagDeleteSize}));
    deleteButton->hidden = true;
    deleteButton->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { deleteTapped(); });
    contentView()->addSubview(deleteButton);
}

// Leaves the mark as it is but overwrites the text colour, so a cell to be marked needs
// selectCellWithType after this call.
void CoclumnCollectionViewCell::configCell(const std::vector<Tag>& tags, const kit::IndexPath& ip) {
    indexPath_ = ip;
    contentLabel->hidden = false;
    const bool inRange = ip.row >= 0 && std::size_t(ip.row) < tags.size();
    const Tag tag = inRange ? tags[std::size_t(ip.row)] : Tag{};
    contentLabel->setText(tag.tagName);
    // Only section 0 greys fixed records; the same record in another section is drawn black.
    const bool fixed = ip.section == 0 && inRange && !tag.canModify;
    contentLabel->textColor = fixed ? kTagFixedGrey : kTagBlack;
    contentLabel->layer().borderColor = fixed ? kTagFixedGrey : kTagBorder;
}

void CoclumnCollectionViewCell::selectCellWithType(int type) {
    if (!selectView) {
        // The row height scales from 27 on a 375-wide screen, which puts the 8-high mark at y =
        // 9.5. It is worked out once, when the mark is first made.
        const double rowHeight = kit::Screen::main().width * 27 / 375;
        selectView = std::make_shared<kit::ImageView>(kit::Rect{4, (rowHeight - 8) / 2, 11.5, 8});
        contentView()->addSubview(selectView);
    }
    const TagMark mark = tagMark(type);
    selectView->image = kit::Image::named(mark.image, {11.5, 8});
    selectView->hidden = false;
    contentLabel->textColor = mark.text;
    marked_ = true;
    // Called directly so the label makes room for the mark now, not at the next layout pass.
    layoutSubviews();
}

void CoclumnCollectionViewCell::unselectCell() {
    if (selectView) selectView->hidden = true;
    contentLabel->textColor = kTagBlack;
    marked_ = false;
    layoutSubviews();
}

void CoclumnCollectionViewCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    // In an 80-wide cell the marked label runs from 16 to 80, the unmarked one over the full
    // width.
    contentLabel->setFrame(marked_ ? kit::Rect{kTagMarkWidth, 0, b.width - kTagMarkWidth, b.height} : b);
    // A 27-high cell gets a 23-point square ending flush with the right edge; the floor of 0
    // avoids a negative size in cells under 4 high.
    const double side = std::max(0.0, b.height - 4);
    focusView->setFrame({b.width - b.height + 4, 0, side, side});
    // Sticks out 5 points past the top and right edges.
    deleteButton->setFrame({b.width - kTagDeleteSize + 5, -5, kTagDeleteSize, kTagDeleteSize});
}

void CoclumnCollectionViewCell::deleteTapped() {
    // Sends the stored index path, so after cells move it must be renewed with setIndexPath or
    // configCell. Without a living delegate the tap does nothing.
    if (auto d = deleteDelegate_.lock()) d->deleteItemWithIndexPath(indexPath_);
}

}  // namespace client
