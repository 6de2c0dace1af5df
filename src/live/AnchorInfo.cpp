/*
 * Builds a card showing one user and passes taps on its follow button to a delegate. The
 * constructor lays out all subviews from the frame's size, and setInfoWithDic later fills them,
 * moves the name and sex symbol to fit the text, and stores the relation code. A tap reports that
 * stored code, so it is as recent as the last setInfoWithDic call. The card can be refilled at any
 * time with another dictionary.
 */
#include "src/live/AnchorInfo.h"

#include <initializer_list>

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/TextMetrics.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

const kit::Color kCardNameColor = kit::Color::rgb(51, 51, 51);
const kit::Color kCardFollowColor = kit::Color::rgb(255, 132, 0);
const kit::Color kCardFollowedColor = kit::Color::rgb(179, 179, 179);

}  // namespace

AnchorInfo::AnchorInfo(const kit::Rect& frame) : kit::View(frame) { initView(); }

// Runs once, from the constructor, and takes its measures from the bounds at that moment; a later
// change of frame does not lay the card out again. Rows hang from the top at fixed offsets while
// the button hangs from the bottom, so the height matters: at 240 the button starts at 190, just
// where the count captions end (170 + 20).
void AnchorInfo::initView() {
    const double w = bounds().width;
    const double h = bounds().height;
    backgroundColor = kit::Color::white();
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    uiFactory = AppUIFactory::initFactory();

    headImg = std::make_shared<UserImageView>(kit::Rect{w / 2 - 30, 16, 60, 60});
    nameLab = std::make_shared<kit::Label>(kit::Rect{0, 83, w, 20});
    nameLab->font = kit::Font::system(14);
    nameLab->textAlignment = kit::TextAlignment::Center;
    nameLab->textColor = kCardNameColor;
    sexImg = std::make_shared<kit::ImageView>(kit::Rect{0, 80, 20, 20});
    sigLab = std::make_shared<kit::Label>(kit::Rect{45, 110, w - 90, 30});
    sigLab->textAlignment = kit::TextAlignment::Center;
    sigLab->font = kit::Font::system(12);
    sigLab->textColor = kit::Color::rgb(153, 153, 153);

    const kit::Color numberColor = colorWithHexString("#666666", 1.0);
    const kit::Color captionColor = colorWithHexString("#808080", 1.0);
    // Captures by reference, which holds only because it is called within initView and never
    // stored.
    auto label = [&](const kit::Rect& f, const kit::Color& c, const kit::Font& font, const std::string& text) {
        auto l = uiFactory->createCommonLabel(f, c, kit::Color::clear(), font, text);
        l->textAlignment = kit::TextAlignment::Center;
        return l;
    };
    attentionLabelNumber = label({0, 140, w / 2, 30}, numberColor, kit::Font::boldSystem(19), "");
    attentionLabel = label({0, 170, w / 2, 20}, captionColor, kit::Font::system(13), "关注");
    fansLabelNumber = label({w / 2, 140, w / 2, 30}, numberColor, kit::Font::boldSystem(19), "");
    fansLabel = label({w / 2, 170, w / 2, 20}, captionColor, kit::Font::system(13), "粉丝");

    // Half a point high and ending at h - 50, so it sits directly on the button's top edge.
    auto line = std::make_shared<kit::View>(kit::Rect{0, h - 50.5, w, 0.5});
    line->backgroundColor = kit::Color::rgb(230, 230, 230);

    attentionBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    attentionBtn->setFrame({0, h - 50, w, 50});
    attentionBtn->backgroundColor = kit::Color::rgb(250, 250, 250);
    attentionBtn->titleLabel()->font = kit::Font::system(15);
    // Capturing this is enough here: the button is a member of the card, and the handler needs
    // nothing beyond the card itself.
    attentionBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control& sender) {
        attentionClicked(static_cast<kit::Button&>(sender));
    });

    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{headImg, nameLab, sigLab, sexImg, attentionLabel,
                                                           attentionLabelNumber, fansLabel, fansLabelNumber, line,
                                                           attentionBtn}) {
        addSubview(v);
    }
}

void AnchorInfo::setInfoWithDic(const kit::Value& info) {
    const double w = bounds().width;
    kit::ImageLoader::shared().setImage(headImg->headImageView, info["icon"].stringValue(),
                                        kit::Image::named("us_headimage_default"));
    nameLab->setText(info["nickname"].stringValue());
    nameLab->numberOfLines = 0;
    // The label is shrunk to the measured text so that the symbol can follow the name while the
    // name stays centred. On a card 280 wide, a name 60 wide starts at 110 and ends at 170, and
    // the symbol starts at 174.
    const double fitted = kit::TextMetrics::width(nameLab->text(), nameLab->font);
    nameLab->setFrame({w / 2 - fitted / 2, 83, fitted, 20});
    sexImg->setFrame({w / 2 + fitted / 2 + 4, 83, 20, 20});
    sexImg->image = kit::Image::named(info["sex"].intValue() == 1 ? "us_gender_male" : "us_gender_female");

    const kit::Value& comment = info["comment"];
    // A null signature and an empty one both show the stock sentence, so the line is not left
    // blank.
    sigLab->setText(comment.isNull() || comment.stringValue().empty() ? "这个主播很懒，未填写个人介绍"
                                                                      : comment.stringValue());
    const kit::Value& extra = info["user_extra_info"];
    // Kept for attentionClicked, which hands it to the delegate; the title below is chosen from
    // the same value, so button and report agree.
    relation_ = extra["relation"].integerValue();
    if (relation_ == 0) {
        attentionBtn->setTitle("立即关注");
        attentionBtn->setTitleColor(kCardFollowColor);
    } else if (relation_ == 1 || relation_ == 2) {
        attentionBtn->setTitle(relation_ == 1 ? "已关注" : "好友");
        attentionBtn->setTitleColor(kCardFollowedColor);
    }
    attentionLabelNumber->setText(extra["followCount"].stringValue());
    fansLabelNumber->setText(extra["fansCount"].stringValue());
}

void AnchorInfo::attentionClicked(kit::Button& sender) {
    // The delegate is held weakly, so a tap after it is gone does nothing. relation_ stays as it
    // was: the new state shows once setInfoWithDic is called again.
    if (auto d = delegate.lock()) d->attentionBtnClickedEvent(sender, relation_);
}

}  // namespace client
