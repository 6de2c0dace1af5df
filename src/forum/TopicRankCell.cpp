/*
 * Draws one row of a ranking, either of a topic's heat, through setModel and then setDetail, or of
 * people, through setPerson. The views are built once by the constructor and refilled when the row
 * is reused, so values left by the last entry have to be overwritten. Filling a row stores its
 * entry and clears the other kind, so at most one of `model` and `person` is set. setDetail reads
 * the stored model and replaces the place text, colour and medal that setModel chose, so it has to
 * come second.
 */
#include "src/forum/TopicRankCell.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/ui/BaseLabel.h"

namespace client {

namespace {

const kit::Color kOwnPlaceOrange = kit::Color::rgb(255, 130, 0);
constexpr const char* kRankAvatar = "us_headimage_default";
constexpr double kAwardTagWidth = 44.5;

std::shared_ptr<kit::Label> rankRowLabel(const kit::Rect& frame, kit::Color color) {
    auto label = BaseLabel::labelInitWithFrame(frame, kit::Font::system(14), "");
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Left;
    return label;
}

// Changes x alone, so a width already fitted to the name survives the move.
void moveX(kit::View& view, double x) {
    kit::Rect f = view.frame();
    f.x = x;
    view.setFrame(f);
}

}  // namespace

TopicRankCell::TopicRankCell(kit::TableViewCellStyle style, const std::string& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier) {
    mainLayout();
}

void TopicRankCell::mainLayout() {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    contentView()->backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);

    // The medal goes in first so the place lies over it.
    rankingImage = std::make_shared<kit::ImageView>(kit::Rect{13, 23, 24, 30});
    contentView()->addSubview(rankingImage);
    // The label spans 0 to 50 and the medal 13 to 37, so both are centred on x = 25.
    ranking = BaseLabel::labelInitWithFrame({0, 5, 50, 60}, kit::Font::system(14), "2");
    ranking->backgroundColor = kit::Color::clear();
    ranking->textColor = kit::Color::lightGray();
    contentView()->addSubview(ranking);

    photoImage = std::make_shared<UserImageView>(kit::Rect{50, 10, 50, 50});
    photoImage->headImageView->image = kit::Image::named(kRankAvatar);
    contentView()->addSubview(photoImage);

    nickName = rankRowLabel({110, 12, w - 200, 25}, kit::Color::black());
    contentView()->addSubview(nickName);
    hotLabel = rankRowLabel({110, 35, w - 200, 25}, kit::Color::lightGray());
    contentView()->addSubview(hotLabel);
    idLabel = rankRowLabel({110, 35, w - 200, 25}, kit::Color::lightGray());
    idLabel->backgroundColor = kit::Color::clear();
    contentView()->addSubview(idLabel);

    awardBtn = std::make_shared<kit::Button>(kit::Rect{0, 10, kAwardTagWidth, 15});
    awardBtn->titleLabel()->font = kit::Font::system(12);
    awardBtn->titleEdgeInsets = {0, 3, 0, 0};
    contentView()->addSubview(awardBtn);
}

// Fills the texts, picture and tag but leaves the views' x positions to setDetail, which depends
// on the section.
void TopicRankCell::setModel(const TopicRankModel& entry) {
    model = entry;
    person.reset();
    accessoryType = kit::TableViewCellAccessory::DisclosureIndicator;
    const auto& avatar = photoImage->headImageView;
    if (entry.isAnonymous) {
        // A reused row must not show the picture its last user was waiting for.
        kit::ImageLoader::shared().cancel(*avatar);
        avatar->image = kit::Image::named(kRankAvatar);
    } else {
        kit::ImageLoader::shared().setImage(avatar, entry.headUrlString, kit::Image::named(kRankAvatar));
    }
    nickName->setText(entry.isAnonymous ? "匿名用户" : entry.nickname);
    hotLabel->setText(std::to_string(entry.hotNum) + "热度");

    ranking->setText(std::to_string(entry.rank));
    // Places 1 to 3 get white figures on a medal. A rank of 0 also takes the second branch; for
    // the row of section 0, setDetail then hides the medal and writes "未上榜".
    if (entry.rank > 3) {
        ranking->textColor = kit::Color::black();
        rankingImage->hidden = true;
    } else {
        ranking->textColor = kit::Color::white();
        rankingImage->hidden = false;
        rankingImage->image = kit::Image::named(entry.rank == 1   ? "di_topic_rank_first"
                                                : entry.rank == 2 ? "di_topic_rank_second"
                                                                  : "di_topic_rank_third");
    }

    const double w = kit::Screen::main().width;
    nickName->numberOfLines = 0;
    const kit::Rect f = nickName->frame();
    const double fitted = std::ceil(nickName->sizeThatFits({1e6, f.height}).width);
    // The limit keeps the tag on the screen: at 375 wide a name from x = 110 can take 215, so the
    // tag runs from 330 to 374.5.
    nickName->setFrame({f.x, f.y, std::min(fitted, w - 160), f.height});

    if (entry.awardStatus != 0) {
        awardBtn->setBackgroundImage(kit::Image::named("di_topic_type_bg_orange"));
        awardBtn->setTitle("已获奖");
    } else {
        // Clears what an awarded entry may have left in a reused row; the button itself stays,
        // with nothing to draw.
        awardBtn->setBackgroundImage(nullptr);
        awardBtn->setTitle("");
    }
    placeAwardTag();
}

// Section 0 is laid out without a medal, its place written out at the right; other sections put
// the place at the left. Both branches set each x position, because a reused row may come from the
// other layout.
void TopicRankCell::setDetail(int section) {
    const double w = kit::Screen::main().width;
    if (section != 0) {
        photoImage->setFrame({50, 10, 50, 50});
        moveX(*nickName, 110);
        moveX(*hotLabel, 110);
        moveX(*ranking, 0);
        ranking->textAlignment = kit::TextAlignment::Center;
    } else {
        rankingImage->hidden = true;
        photoImage->setFrame({16, 10, 50, 50});
        moveX(*nickName, 76);
        moveX(*hotLabel, 76);
        moveX(*ranking, w - 80);
        ranking->textAlignment = kit::TextAlignment::Right;
        ranking->textColor = kOwnPlaceOrange;
        // A missing model counts as rank 0 and reads "未上榜", while rank 12 reads "第12名".
        const std::int64_t rank = model ? model->rank : 0;
        ranking->setText(rank == 0 ? "未上榜" : "第" + std::to_string(rank) + "名");
    }
    placeAwardTag();
}

// Called after setModel changes the name's width and after setDetail changes its x, since the tag
// follows the name's right edge.
void TopicRankCell::placeAwardTag() {
    const kit::Rect name = nickName->frame();
    awardBtn->setFrame({name.x + name.width + 5, 17, kAwardTagWidth, 15});
}

void TopicRankCell::setPerson(const RankPerson& ranked, int type) {
    person = ranked;
    model.reset();
    const double w = kit::Screen::main().width;
    kit::ImageLoader::shared().setImage(photoImage->headImageView, ranked.headUrl, kit::Image::named(kRankAvatar));
    nickName->setText(ranked.nickname);
    hotLabel->setText(ranked.rankValue);
    // Moves the value to the right edge over the full row height, away from the identity line,
    // which was built in the same place.
    hotLabel->setFrame({w - 90, 0, 80, 70});
    hotLabel->textAlignment = kit::TextAlignment::Right;
    ranking->setText(std::to_string(ranked.rank));
    ranking->textColor = kit::Color::black();
    idLabel->setText(ranked.identityString);
    // Only the "网红榜" has an identity line; elsewhere the name stands alone
    // and the identity would be drawn over it.
    idLabel->hidden = type != 1;
    const kit::Rect f = nickName->frame();
    // With y at 12, a height of 46 centres the name at 35, level with the middle of the picture;
    // for type 1 the name stays at the top, above the identity at 35.
    nickName->setFrame(type == 1 ? kit::Rect{f.x, 12, f.width, f.height} : kit::Rect{f.x, f.y, f.width, 46});
}

}  // namespace client
