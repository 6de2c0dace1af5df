/*
 * Builds a row from fixed frames, fills it from a user record and turns taps on the avatar or the
 * button into calls of the owner's blocks. The row's position is looked up at the moment of the
 * tap, so a reused cell reports the row it shows now. The button is handed in through the
 * constructor, and its selected state and colours are left to others.
 */
#include "src/user/SocialUserCell.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"

namespace client {

namespace {
std::shared_ptr<kit::Label> socialLabel(const kit::Rect& frame, double size, kit::Color color) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = color;
    return label;
}
}  // namespace

// The button argument has been moved from by the time the body runs, so the body must use button_.
SocialUserCell::SocialUserCell(kit::TableViewCellStyle style, std::string reuseIdentifier,
                               std::shared_ptr<kit::Button> button)
    : kit::TableViewCell(style, std::move(reuseIdentifier)), button_(std::move(button)) {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    headImg = std::make_shared<kit::ImageView>(kit::Rect{13, 10, 40, 40});
    // Half of the 40 point side, which together with clipping makes the picture round.
    headImg->layer().cornerRadius = 20;
    headImg->setClipsToBounds(true);
    headImg->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [this](kit::GestureRecognizer&) { headImgClicked(); });
    headImg->addGestureRecognizer(tap);
    contentView()->addSubview(headImg);
    // The name starts 10 points after the avatar (13 + 40 + 10 = 63) and ends at w - 69, where the
    // button begins.
    nameLab = socialLabel({63, 13, w - 132, 20}, 15, kit::Color::rgb(51, 51, 51));
    contentView()->addSubview(nameLab);
    attentionNumberLab = socialLabel({63, nameLab->frame().maxY() + 7, 60, 13}, 12, kit::Color::rgb(153, 153, 153));
    contentView()->addSubview(attentionNumberLab);
    fansNumberLab = socialLabel({122, nameLab->frame().maxY() + 7, 60, 13}, 12, kit::Color::rgb(153, 153, 153));
    contentView()->addSubview(fansNumberLab);
    // Leaves 13 points at the right and centres the button in the 60 point row: 17 + 26 / 2 = 30.
    button_->setFrame({w - 69, 17, 56, 26});
    button_->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control&) { buttonClicked(); });
    contentView()->addSubview(button_);
}

void SocialUserCell::setUser(const kit::Value& user) {
    kit::ImageLoader::shared().setImage(headImg, user["icon"].stringValue(), kit::Image::named("co_pic_default"));
    nameLab->setText(user["nickname"].stringValue());
    attentionNumberLab->setText("关注 " + user["followCount"].stringValue());
    fansNumberLab->setText("粉丝 " + user["fansCount"].stringValue());
}

// Empty when the table is gone or does not find this cell; the tap is then dropped.
std::optional<kit::IndexPath> SocialUserCell::indexPath() const {
    auto table = tableView.lock();
    return table ? table->indexPathForCell(*this) : std::nullopt;
}

void SocialUserCell::buttonClicked() {
    const auto ip = indexPath();
    if (buttonEvent && ip) buttonEvent(*ip, *button_);
}

void SocialUserCell::headImgClicked() {
    const auto ip = indexPath();
    if (lookUserInfo && ip) lookUserInfo(*ip);
}

}  // namespace client
