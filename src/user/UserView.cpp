/*
 * Builds the user tab's rows and stacks them in white groups on a clear background. The factory
 * fills each group through addRow and keeps buttons, value labels and badge holders in public
 * fields, so the controller can attach actions and set texts afterwards. It finishes with
 * layoutSubviews, which places the groups from top to bottom and reads the gap above the last one
 * from a field the controller may change.
 */
#include "src/user/UserView.h"

#include "kit/ui/Color.h"

namespace client {

namespace {

constexpr double kIconSize = 22;
constexpr double kRightText = 200;

std::shared_ptr<kit::View> whiteGroup(double width, int rows) {
    auto group = std::make_shared<kit::View>(kit::Rect{0, 0, width, rows * UserView::kRowHeight});
    group->backgroundColor = kit::Color::white();
    return group;
}

// A grey text at the right of a row, before its arrow.
std::shared_ptr<kit::Label> rowValue(kit::View& row) {
    const kit::Rect b = row.bounds();
    // At width 375 the text runs from 145 to 345, which leaves 30 points for the arrow.
    auto label = std::make_shared<kit::Label>(kit::Rect{b.width - 30 - kRightText, 0, kRightText, b.height});
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::rgb(153, 153, 153);
    label->textAlignment = kit::TextAlignment::Right;
    label->userInteractionEnabled = false;
    row.addSubview(label);
    return label;
}

// The holder a badge sits on, near the row's arrow.
std::shared_ptr<kit::Label> badgeHolder(kit::View& row, std::shared_ptr<RowBadge>& badge) {
    const kit::Rect b = row.bounds();
    auto holder = std::make_shared<kit::Label>(kit::Rect{b.width - 60, 0, 24, 20});
    holder->userInteractionEnabled = false;
    // Hidden until a count is known. The controller shows or hides this holder and gives the
    // number or dot to the badge, which is handed back through the reference.
    holder->hidden = true;
    badge = std::make_shared<RowBadge>(kit::Rect{0, 0, 16, 16});
    holder->addSubview(badge);
    row.addSubview(holder);
    return holder;
}

}  // namespace

UserView::UserView(const kit::Rect& frame) : kit::View(frame) { backgroundColor = kit::Color::clear(); }

std::shared_ptr<UserButton> UserView::addRow(kit::View& group, int index, const char* title, const char* icon) {
    const double width = group.bounds().width;
    auto row = std::make_shared<UserButton>();
    row->setFrame({0, index * kRowHeight, width, kRowHeight});
    row->setTitle(title);
    // Centred in the row: 38 / 2 - 22 / 2 puts the icon at y = 8, with 8 points left below it.
    auto picture = std::make_shared<kit::ImageView>(
        kit::Rect{15, kRowHeight / 2 - kIconSize / 2, kIconSize, kIconSize});
    picture->image = kit::Image::named(icon, {kIconSize, kIconSize});
    picture->userInteractionEnabled = false;
    row->addSubview(picture);
    if (index > 0) {
        // The separator belongs to the group and is added after the row, so it lies over the row's
        // top edge. Row 0 needs none, as the group's own edge is there.
        auto line = std::make_shared<kit::View>(kit::Rect{50, index * kRowHeight, width - 50, 0.5});
        line->backgroundColor = kit::Color::rgb(230, 230, 230);
        group.addSubview(row);
        group.addSubview(line);
    } else {
        group.addSubview(row);
    }
    return row;
}

// Pass the final width: layoutSubviews later widens the groups, but does not touch the rows inside
// them.
std::shared_ptr<UserView> UserView::instanceUserViewCustomView(double width) {
    auto list = std::make_shared<UserView>(kit::Rect{0, 0, width, 459});
    UserView& v = *list;

    v.firstGroup_ = whiteGroup(width, 3);
    v.messageButton = v.addRow(*v.firstGroup_, 0, "消息", "us_row_message");
    v.communityMsgNumberLab = badgeHolder(*v.messageButton, v.messageBadge);
    v.achievementSetBtn = v.addRow(*v.firstGroup_, 1, "我的成就", "us_row_achievement");
    v.achevementView = std::make_shared<kit::View>(kit::Rect{width - 60, 0, 24, kRowHeight});
    v.achevementView->userInteractionEnabled = false;
    v.achievementSetBtn->addSubview(v.achevementView);
    v.achevementNumberLab = badgeHolder(*v.achevementView, v.achievementBadge);
    // badgeHolder counts from the right edge of its parent, which is only 24 wide here and would
    // give x = -36. The frame is therefore set again from 0.
    v.achevementNumberLab->setFrame({0, 0, 24, 20});
    v.exchangeButton = v.addRow(*v.firstGroup_, 2, "积分商城", "us_row_mall");
    v.addSubview(v.firstGroup_);

    v.secondGroup_ = whiteGroup(width, 4);
    v.bbsButton = v.addRow(*v.secondGroup_, 0, "我的帖子", "us_row_posts");
    v.contributeButton = v.addRow(*v.secondGroup_, 1, "我的收藏", "us_row_collect");
    v.contributeNumber = rowValue(*v.contributeButton);
    v.attentionButtton = v.addRow(*v.secondGroup_, 2, "关注的专区", "us_row_boards");
    v.carButton = v.addRow(*v.secondGroup_, 3, "我的爱车", "us_row_car");
    v.defaultsCarLab = rowValue(*v.carButton);
    // At width 375 the picture spans 125 to 139, just left of the car text that starts at 145.
    v.carImg = std::make_shared<kit::ImageView>(kit::Rect{width - 30 - kRightText - 20, kRowHeight / 2 - 7, 14, 14});
    v.carImg->userInteractionEnabled = false;
    v.carButton->addSubview(v.carImg);
    v.addSubview(v.secondGroup_);

    // A group of its own, so the controller can hide the entry without touching other rows.
    v.queryView = whiteGroup(width, 1);
    v.queryBtn = v.addRow(*v.queryView, 0, "违章查缴", "us_row_violation");
    v.addSubview(v.queryView);

    v.thirdGroup_ = whiteGroup(width, 3);
    v.certificationButton = v.addRow(*v.thirdGroup_, 0, "专业认证", "us_row_certify");
    v.certificationStateLabel = rowValue(*v.certificationButton);
    v.feedbackButton = v.addRow(*v.thirdGroup_, 1, "意见反馈", "us_row_feedback");
    v.setButton = v.addRow(*v.thirdGroup_, 2, "设置", "us_row_settings");
    v.addSubview(v.thirdGroup_);
    v.layoutSubviews();
    return list;
}

void UserView::layoutSubviews() {
    kit::View::layoutSubviews();
    // The constructor makes no groups, so a layout pass before the factory has run finds nothing
    // to place.
    if (!firstGroup_) return;
    const double width = bounds().width;
    auto place = [width](kit::View& group, double y) {
        group.setFrame({0, y, width, group.frame().height});
        return y + group.frame().height;
    };
    double y = place(*firstGroup_, 0);
    y = place(*secondGroup_, y + kGroupGap);
    place(*queryView, y + kGroupGap);
    // Counted from the second group's end, not the violation block's. That group ends at 114 + 9 +
    // 152 = 275, so the last one starts at 338 with a space of 63, or at 284 with 9, exactly where
    // the hidden block would have been.
    place(*thirdGroup_, y + thirdlyObjectTopSpace);
}

}  // namespace client
