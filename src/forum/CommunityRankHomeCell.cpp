/*
 * Builds the strip once in the constructor and makes the avatar buttons anew on each setModel, so
 * a recycled row carries only the users of its current ranking. An avatar's tag is kAvatarTag plus
 * its place in model->topUsers, and selectUserID turns the tag back into that place to hand the
 * uid to the delegate. The strip button gets no action here; the list controller adds it when it
 * fills the row.
 */
#include "src/forum/CommunityRankHomeCell.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kRankMemberGrey = kit::Color::rgb(91, 90, 90);
constexpr double kRankStripHeight = 40;

}  // namespace

CommunityRankHomeCell::CommunityRankHomeCell(kit::TableViewCellStyle style, const std::string& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier) {
    const double w = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    selectBtn = std::make_shared<kit::Button>(kit::Rect{0, 0, w, kRankStripHeight});
    contentView()->addSubview(selectBtn);
    rankIcon = std::make_shared<kit::ImageView>(kit::Rect{16, 10, 20, 20});
    selectBtn->addSubview(rankIcon);
    titleLabel = std::make_shared<kit::Label>(kit::Rect{44, 10, w / 2, 20});
    titleLabel->font = kit::Font::system(15);
    selectBtn->addSubview(titleLabel);
    memberLabel = std::make_shared<kit::Label>(kit::Rect{w / 2, 10, w / 2 - 30, 20});
    memberLabel->font = kit::Font::system(12);
    memberLabel->textColor = kRankMemberGrey;
    memberLabel->textAlignment = kit::TextAlignment::Right;
    selectBtn->addSubview(memberLabel);
    auto arrow = std::make_shared<kit::ImageView>(kit::Rect{w - 25, 15, 6, 10});
    arrow->image = kit::Image::named("ra_lastday_entrance");
    selectBtn->addSubview(arrow);
}

void CommunityRankHomeCell::setModel(CommunityRankModel given) {
    model = std::move(given);
    // Read from the stored model: given has been moved from and no longer holds the ranking.
    const CommunityRankModel& ranking = *model;
    kit::ImageLoader::shared().setImage(rankIcon, ranking.rankIcon, kit::Image::named("di_plate_icon_normal"));
    titleLabel->setText(ranking.rankName);
    memberLabel->setText("共" + std::to_string(ranking.rankNumber) + "人");

    // The avatars of the row's previous ranking go.
    const auto subviews = contentView()->subviews();
    for (const auto& sub : subviews) {
        // The strip is a button too, so it is spared by identity. The loop walks a copy of the
        // list, which removal does not disturb.
        if (sub != selectBtn && std::dynamic_pointer_cast<kit::Button>(sub)) sub->removeFromSuperview();
    }
    const double w = kit::Screen::main().width;
    // Four 60-point avatars leave w − 240 for five equal gaps. At width 375, e is 27: the buttons
    // are 87 wide and start at 13.5, which puts the avatars at 27, 114, 201 and 288, with 27 left
    // at the right edge.
    const double e = (w - 240) / 5;
    auto weak = weakSelf<CommunityRankHomeCell>(this);
    const std::size_t shown = std::min(ranking.topUsers.size(), kMaxLeaders);
    for (std::size_t i = 0; i < shown; ++i) {
        const RankPerson& user = ranking.topUsers[i];
        auto button = std::make_shared<kit::Button>(kit::Rect{e / 2 + (e + 60) * double(i), 40, e + 60, 120});
        button->tag = kAvatarTag + int(i);
        // Held weakly, since the cell owns the button and a strong capture would be a cycle.
        button->addTarget(button.get(), kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            if (auto self = weak.lock()) self->selectUserID(sender);
        });
        auto avatar = std::make_shared<kit::ImageView>(kit::Rect{e / 2, 10, 60, 60});
        avatar->layer().cornerRadius = 30;
        avatar->setClipsToBounds(true);
        kit::ImageLoader::shared().setImage(avatar, user.headUrl, kit::Image::named("us_headimage_default"));
        button->addSubview(avatar);
        auto name = std::make_shared<kit::Label>(kit::Rect{0, 80, e + 60, 20});
        name->font = kit::Font::system(12);
        name->textColor = kRankMemberGrey;
        name->textAlignment = kit::TextAlignment::Center;
        name->setText(user.nickname);
        button->addSubview(name);
        contentView()->addSubview(button);
    }
}

void CommunityRankHomeCell::selectUserID(const kit::View& button) {
    const int index = button.tag - kAvatarTag;
    auto target = delegate.lock();
    // Tag 102 means place 2. A tag below 100 or past the list is ignored, as is a tap with no
    // model or no living delegate.
    if (!model || !target || index < 0 || std::size_t(index) >= model->topUsers.size()) return;
    target->selectUserID(model->topUsers[std::size_t(index)].uid);
}

}  // namespace client
