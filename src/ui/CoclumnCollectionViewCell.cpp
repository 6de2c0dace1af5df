#include "src/ui/CoclumnCollectionViewCell.h"

#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

constexpr double kTagDeleteSize = 16;
const kit::Color kTagBlack = kit::Color::rgb(51, 51, 51);
const kit::Color kTagFixedGrey = kit::Color::rgb(190, 190, 190);
const kit::Color kTagBorder = kit::Color::rgb(211, 211, 211);

}  // namespace

CoclumnCollectionViewCell::CoclumnCollectionViewCell() {
    contentLabel = std::make_shared<kit::Label>();
    contentLabel->font = kit::Font::system(14);
    contentLabel->textAlignment = kit::TextAlignment::Center;
    contentLabel->adjustsFontSizeToFitWidth = true;
    contentLabel->minimumScaleFactor = 0.5;
    contentLabel->backgroundColor = kit::Color::white();
    contentLabel->layer().cornerRadius = 3;
    contentLabel->layer().borderWidth = 0.5;
    contentView()->addSubview(contentLabel);

    deleteButton = std::make_shared<kit::Button>();
    deleteButton->setImage(kit::Image::named("ne_tag_delete", {kTagDeleteSize, kTagDeleteSize}));
    deleteButton->hidden = true;
    deleteButton->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { deleteTapped(); });
    contentView()->addSubview(deleteButton);
}

void CoclumnCollectionViewCell::configCell(const std::vector<Tag>& tags, const kit::IndexPath& ip) {
    indexPath_ = ip;
    contentLabel->hidden = false;
    const bool inRange = ip.row >= 0 && std::size_t(ip.row) < tags.size();
    const Tag tag = inRange ? tags[std::size_t(ip.row)] : Tag{};
    contentLabel->setText(tag.tagName);
    const bool fixed = ip.section == 0 && inRange && !tag.canModify;
    contentLabel->textColor = fixed ? kTagFixedGrey : kTagBlack;
    contentLabel->layer().borderColor = fixed ? kTagFixedGrey.withAlpha(0.5) : kTagBorder;
}

void CoclumnCollectionViewCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    contentLabel->setFrame(b);
    deleteButton->setFrame({b.width - kTagDeleteSize + 5, -5, kTagDeleteSize, kTagDeleteSize});
}

void CoclumnCollectionViewCell::deleteTapped() {
    if (auto d = deleteDelegate_.lock()) d->deleteItemWithIndexPath(indexPath_);
}

}  // namespace client
