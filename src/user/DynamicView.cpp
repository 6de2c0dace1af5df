/*
 * Draws a card in one of three layouts fixed at construction and filled afterwards with a post or
 * a message. Labels that a layout does not build stay null, and the fill methods return when one
 * they need is missing. setDynamicImg loads the picture and passes the texts on to
 * setDynamicDiscussNumber, which turns the age into words. A tap reaches the weakly held delegate
 * through a button covering the whole card.
 */
#include "src/user/DynamicView.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "src/net/CommonUtils.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {
constexpr double kDynamicHeader = 30;
kit::Color dynamicGrey() { return colorWithHexString("#999999", 1); }
}  // namespace

DynamicView::DynamicView(const kit::Rect& frame, int type) : kit::View(frame) {
    // Any other type leaves a bare view with all its labels null, so later fill calls have no
    // effect on it.
    if (type < 1 || type > 3) return;
    backgroundColor = kit::Color::white();
    initHeader();
    if (type == 3) {
        initNoAccess();
    } else {
        initPost(type == 1);
    }
}

void DynamicView::initHeader() {
    const double w = bounds().width;
    discussNumber = std::make_shared<kit::Label>(kit::Rect{13, 0, w - 13, kDynamicHeader});
    discussNumber->font = kit::Font::system(14);
    discussNumber->textColor = colorWithHexString("#333333", 1);
    addSubview(discussNumber);
    auto line = std::make_shared<kit::View>(kit::Rect{13, kDynamicHeader, w - 44, 0.5});
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    addSubview(line);
}

void DynamicView::initPost(bool withImage) {
    const double w = bounds().width;
    const double h = bounds().height;
    // With a picture the text starts at 93: margin 13, picture 70, gap 10. The content width w -
    // 118 then ends 25 points before the right edge; without a picture, 13 + (w - 39) ends 26
    // before it.
    const double textX = withImage ? 93 : 13;
    if (withImage) {
        discussImg = std::make_shared<kit::ImageView>(kit::Rect{13, 40, 70, 70});
        addSubview(discussImg);
    }
    discussContent = std::make_shared<kit::Label>(kit::Rect{textX, kDynamicHeader, w - (withImage ? 118 : 39), 60});
    discussContent->numberOfLines = 2;
    discussContent->font = kit::Font::system(14);
    discussContent->textColor = colorWithHexString("#666666", 1);
    addSubview(discussContent);
    discussTime = std::make_shared<kit::Label>(kit::Rect{textX, h - (withImage ? 23 : 24), 150, 15});
    discussTime->font = kit::Font::system(13);
    discussTime->textColor = dynamicGrey();
    addSubview(discussTime);
    auto icon = std::make_shared<kit::ImageView>(kit::Rect{w - 44, h - 21, withImage ? 13.0 : 12.0, 11});
    icon->image = kit::Image::named("di_commet_normal");
    addSubview(icon);
    discussCommentNum = std::make_shared<kit::Label>(kit::Rect{w - 132, h - 23, 80, 15});
    discussCommentNum->textAlignment = kit::TextAlignment::Right;
    discussCommentNum->font = kit::Font::system(13);
    discussCommentNum->textColor = dynamicGrey();
    addSubview(discussCommentNum);
    // Centred in the part below the 30-point header: for h = 120 the arrow spans 68 to 82, around
    // 75, the middle of 30 to 120.
    auto arrow = std::make_shared<kit::ImageView>(kit::Rect{w - 19.5, (h + 30) / 2 - 7, 7.5, 14});
    arrow->image = kit::Image::named("us_common_more");
    addSubview(arrow);
    // Added last, so it lies over the labels and images and takes the tap wherever the card is
    // touched.
    toDiscussBtn = std::make_shared<kit::Button>(kit::Rect{0, 0, w, h});
    // This runs inside the constructor, where no shared or weak pointer to the view can be had
    // yet, so the handler captures the plain pointer.
    toDiscussBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control&) { toDiscussBtnClicked(); });
    addSubview(toDiscussBtn);
}

void DynamicView::initNoAccess() {
    const double w = bounds().width;
    const double h = bounds().height;
    auto icon = std::make_shared<kit::ImageView>(kit::Rect{(w - 23) / 2, (h - 23) / 2, 23, 23});
    icon->image = kit::Image::named("im_userinfo_attention");
    addSubview(icon);
    // The message takes the place of the age, so setNoDiscussDataText can write the same two
    // labels in every layout. discussContent stays null here, which makes setDynamicDiscussNumber
    // return at once.
    discussTime = std::make_shared<kit::Label>(kit::Rect{0, h - 36, w, 16});
    discussTime->font = kit::Font::system(14);
    discussTime->textColor = dynamicGrey();
    discussTime->textAlignment = kit::TextAlignment::Center;
    addSubview(discussTime);
}

void DynamicView::setNoAccessText(const std::string& text) { setNoDiscussDataText(text, "发帖动态"); }

void DynamicView::setNoDiscussDataText(const std::string& text, const std::string& numText) {
    if (!discussNumber || !discussTime) return;
    discussNumber->setText(numText);
    discussTime->setText(text);
}

void DynamicView::setDynamicImg(const kit::Value& image, const std::string& number, const std::string& content,
                                const std::string& time, const std::string& commentNum) {
    // A record without an image leaves the picture view as it is; the texts are set either way.
    if (discussImg && image.isDict() && image.has("image")) {
        kit::ImageLoader::shared().setImage(discussImg, image["image"].stringValue(),
                                            kit::Image::named("co_pic_default"));
    }
    setDynamicDiscussNumber(number, content, time, commentNum);
}

void DynamicView::setDynamicDiscussNumber(const std::string& number, const std::string& content,
                                          const std::string& time, const std::string& commentNum) {
    // Only initPost makes this label, together with the time and comment labels and after the
    // header, so this one test covers all four.
    if (!discussContent) return;
    discussNumber->setText("共" + number + "条帖子");
    discussContent->setText(content);
    discussTime->setText(returnTimeWithTime_gap(time));
    discussCommentNum->setText(commentNum);
}

std::string DynamicView::returnTimeWithTime_gap(const std::string& timeGap) {
    // Text that is not a number reads as 0; past the last band the age goes
    // on in years of 360 days, its seconds held at the largest 32-bit count.
    const std::int64_t t = kit::Value(timeGap).integerValue();
    if (auto text = CommonUtils::relativeTimeText(t)) return *text;
    // Milliseconds become seconds, then whole years: 62208000000 gives 62208000 s, or "2年前" where
    // no earlier band applied. The cap of 2147483647 s makes "69年前" the largest result.
    const std::int64_t seconds = std::min<std::int64_t>(t / 1000, std::numeric_limits<std::int32_t>::max());
    return std::to_string(seconds / 31104000) + "年前";
}

void DynamicView::toDiscussBtnClicked() {
    if (auto d = delegate.lock()) d->toDiscussHistoryList();
}

}  // namespace client
