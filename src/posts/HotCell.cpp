/*
 * Fills a list cell in two stages: the constructor creates each subview with its x position and a
 * provisional height or y, then setPost writes a post's data into them and moves the lower row
 * under the measured text. setHotType swaps the avatar for a type icon, so it has to follow
 * setPost, which hands the same image view to the image loader. Whether the post is liked is
 * looked up in the locally stored ids on each setPost, not taken from the post.
 */
#include "src/posts/HotCell.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/TextMetrics.h"
#include "src/session/RankingFile.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

// Upper limits for the displayed text only: 1250 likes show as "999", with no plus sign, while
// post_ keeps the full count.
constexpr std::int64_t kMostLikesShown = 999;
constexpr std::int64_t kMostCommentsShown = 99;

// Makes a display-only counter; with interaction off it takes no taps itself. The y of 10 is
// provisional, since setPost moves the button and keeps only its x. A null icon leaves the picture
// for the caller to set later.
std::shared_ptr<ZanButton> counter(double x, const char* icon, const kit::Rect& iconFrame) {
    auto button = std::make_shared<ZanButton>(kit::Rect{x, 10, 60, 20}, 2, false);
    button->userInteractionEnabled = false;
    button->zanImage->setFrame(iconFrame);
    if (icon) button->zanImage->image = kit::Image::named(icon);
    button->number->setFrame({20, 0, 40, 20});
    button->number->font = kit::Font::system(13);
    button->number->textColor = kit::Color::lightGray();
    return button;
}

}  // namespace

HotCell::HotCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    // Widths derive from the screen, not from the cell's own bounds, here and in setPost, so both
    // must keep using the same source.
    const double w = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    photoImage = std::make_shared<kit::ImageView>(kit::Rect{16, 12, 50, 50});
    // Half of the 50-point side, which makes a circle; clipping is needed for the picture to
    // follow it.
    photoImage->layer().cornerRadius = 25;
    photoImage->setClipsToBounds(true);
    contentView()->addSubview(photoImage);
    questionTag = std::make_shared<kit::Label>(kit::Rect{78, 10, w - 110, 20});
    questionTag->font = kit::Font::system(13);
    contentView()->addSubview(questionTag);
    carType = std::make_shared<kit::Label>(kit::Rect{78, 35, w - 110, 20});
    carType->font = kit::Font::system(13);
    carType->textAlignment = kit::TextAlignment::Center;
    carType->textColor = kit::Color::rgb(168, 168, 168);
    carType->layer().borderWidth = 0.5;
    carType->layer().borderColor = kit::Color::rgb(210, 210, 210);
    carType->layer().cornerRadius = 4;
    carType->setClipsToBounds(true);
    carType->setText("未公开");
    contentView()->addSubview(carType);
    content = std::make_shared<kit::Label>(kit::Rect{16, 74, w - 32, 20});
    content->font = kit::Font::system(15);
    content->numberOfLines = 2;
    contentView()->addSubview(content);
    // Starts at 132, where the comment counter ends (72 + 60), and ends 12 points short of the
    // screen's right edge.
    timeDistance = std::make_shared<kit::Label>(kit::Rect{132, 0, w - 144, 20});
    timeDistance->font = kit::Font::system(13);
    timeDistance->numberOfLines = 2;
    timeDistance->textColor = kit::Color::lightGray();
    timeDistance->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(timeDistance);
    // No icon here, because setPost picks it by the liked state.
    zanBtn = counter(12, nullptr, {0, 2.5, 15, 14});
    contentView()->addSubview(zanBtn);
    commentBtn = counter(72, "di_commet_normal", {0, 5, 14, 13.5});
    contentView()->addSubview(commentBtn);
}

void HotCell::setPost(HotPost post) {
    post_ = std::move(post);
    const double w = kit::Screen::main().width;
    // Lifts the constructor's two-line limit, so that the height cap below decides how much text
    // shows.
    content->numberOfLines = 0;
    content->setText(post_.content);
    // Measured at the label's own width, or the wrapping would differ. The avatar ends at 62, so
    // the text starts at 74: a fitted height of 36 puts the bottom row at 74 + 36 + 12 = 122, and
    // one of 90 is cut to 54 and puts it at 140.
    const double fitted = kit::TextMetrics::boundingSize(post_.content, content->font, {w - 32, kit::TextMetrics::unlimited}).height;
    content->setFrame({16, photoImage->frame().maxY() + 12, w - 32, std::min(fitted, kMaxContentHeight)});
    kit::ImageLoader::shared().setImage(photoImage, post_.headUrl, kit::Image::named("us_headimage_default"));
    questionTag->setText(post_.nickName);
    carType->setText(post_.carType.empty() ? "未公开" : post_.carType);
    kit::Rect cf = carType->frame();
    // Hugs the text with 15 points to spare, but never grows wider than the nickname above it.
    cf.width = std::min(kit::TextMetrics::width(carType->text(), carType->font) + 15, questionTag->frame().width);
    carType->setFrame(cf);
    const double line = content->frame().maxY() + 12;
    timeDistance->setText(post_.timeLast);
    timeDistance->setFrame({timeDistance->frame().x, line, timeDistance->frame().width, 20});
    zanBtn->setFrame({zanBtn->frame().x, line, 60, 20});
    commentBtn->setFrame({commentBtn->frame().x, line, 60, 20});
    zanBtn->number->setText(std::to_string(std::min(post_.favourites, kMostLikesShown)));
    commentBtn->number->setText(std::to_string(std::min(post_.commentsCount, kMostCommentsShown)));
    // Cleared first, because the loop only ever turns it on and an earlier post may have left it
    // true.
    isZan = false;
    const std::int64_t id = kit::leadingInteger(post_.questionID.stringValue());
    // The named value keeps the list alive for the whole loop. Ids are compared as numbers, so
    // their text forms need not match exactly.
    const kit::Value likedIDs = RankingFile::returnQuestionIDs();
    for (const kit::Value& liked : likedIDs.arr()) {
        isZan = isZan || kit::leadingInteger(liked.stringValue()) == id;
    }
    zanBtn->zanImage->image = kit::Image::named(isZan ? "di_favourite_select" : "di_favourite_normal");
    zanBtn->number->textColor = isZan ? kit::Color::red() : kit::Color::lightGray();
}

void HotCell::setHotType(const std::string& type) {
    struct Look {
        const char* type;
        const char* image;
        const char* colour;
    };
    static constexpr Look kLooks[] = {{"用车", "di_question_style_use", "#5ab49c"},
                                      {"报价", "di_question_style_price", "#f4951a"},
                                      {"技术", "di_question_style_tech", "#4c95bd"}};
    // These defaults stay for an empty or unlisted type, while "报价", for example, replaces both
    // with the price icon and #f4951a.
    const char* image = "di_question_style_choose";
    const char* colour = "#c75c5c";
    for (const Look& look : kLooks) {
        if (type == look.type) {
            image = look.image;
            colour = look.colour;
        }
    }
    photoImage->image = kit::Image::named(image);
    questionTag->textColor = colorWithHexString(colour, 1);
}

}  // namespace client
