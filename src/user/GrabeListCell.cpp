/*
 * Lays out one list row and fills it from a post in one of two looks. The constructor builds the
 * subviews once through mainLayout, using the main screen's width, and both setters then restyle
 * those same views instead of creating new ones. Each setter also keeps a copy of the post it was
 * given. In the question look the state text picks a colour string, which badgeColor turns into
 * the badge's background.
 */
#include "src/user/GrabeListCell.h"

#include <string>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

const kit::Color kSenderRed = kit::Color::red();

// A character that is no hex digit counts as 0, so a malformed colour text still yields a colour
// instead of an error.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Reads two characters from the given position without a bounds check, so the caller must ensure
// both exist. "fa" gives 15 * 16 + 10 = 250, then 250 / 255, about 0.98.
double hexPair(const std::string& text, std::size_t at) {
    return double(hexDigit(text[at]) * 16 + hexDigit(text[at + 1])) / 255.0;
}

}  // namespace

GrabeListCell::GrabeListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    mainLayout();
}

void GrabeListCell::mainLayout() {
    const double W = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>(bounds());
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);

    photoImage = std::make_shared<HeadImageView>(kit::Rect{16, 8, 45, 45}, false);
    photoImage->innerImage->image = kit::Image::named("us_headimage_default");
    contentView()->addSubview(photoImage);

    nickName = std::make_shared<kit::Label>(kit::Rect{69, 8, 100, 20});
    nickName->font = kit::Font::system(13);
    nickName->textColor = kSenderRed;
    contentView()->addSubview(nickName);

    timeDistance = std::make_shared<kit::Label>(kit::Rect{69, 34, 200, 20});
    timeDistance->font = kit::Font::system(11);
    timeDistance->textColor = kit::Color::lightGray();
    contentView()->addSubview(timeDistance);

    carType = std::make_shared<kit::Label>(kit::Rect{W - 100, 8, 100, 25});
    carType->font = kit::Font::system(13);
    carType->setText("未公开");
    carType->layer().cornerRadius = 4;
    carType->setClipsToBounds(true);
    carType->textColor = kit::Color::white();
    carType->textAlignment = kit::TextAlignment::Center;
    contentView()->addSubview(carType);

    content = std::make_shared<kit::Label>(kit::Rect{16, 59, W - 32, 39});
    content->font = kit::Font::system(14);
    content->numberOfLines = 2;
    contentView()->addSubview(content);
}

void GrabeListCell::setSystemNotipost(const GrabePost& post) {
    const double W = kit::Screen::main().width;
    systemNotipost_ = post;
    // The notice look has no state badge. The member still owns the label, so setGrabepost can put
    // it back.
    carType->removeFromSuperview();
    content->setText(post.questionContent);
    photoImage->innerImage->image = kit::Image::named("us_notification_portrait");
    nickName->setText(kSenderName);
    timeDistance->setText(post.questionTime);
    timeDistance->font = kit::Font::system(13);
    timeDistance->textAlignment = kit::TextAlignment::Right;
    timeDistance->setFrame({W - 116, 8, 100, 20});
    // The text starts 8 below the name: 8 + 20 + 8 = 36. Left edge 69 plus width W - 85 ends at W
    // - 16, the same right edge as the date.
    content->setFrame({69, nickName->frame().maxY() + 8, W - 85, 20});
    content->textColor = kit::Color::lightGray();
    content->numberOfLines = 0;
    content->sizeToFit();
    kit::Rect fitted = content->frame();
    // sizeToFit may change the width along with the height; only the fitted height is wanted, so
    // the full column width is set again.
    fitted.width = W - 85;
    content->setFrame(fitted);
}

void GrabeListCell::setGrabepost(const GrabePost& post) {
    grabepost_ = post;
    if (!carType->superview()) contentView()->addSubview(carType);
    content->setText(post.questionContent);
    kit::ImageLoader::shared().setImage(photoImage->innerImage, post.headUrl, kit::Image::named("us_headimage_default"));
    nickName->setText(post.nickname);
    timeDistance->setText(post.questionTime);
    carType->setText(post.carType);
    // States are matched by their exact text; any other text, an empty one included, takes the
    // last colour.
    const char* hex = post.carType == "等待对方选择" ? "#ffc400" : post.carType == "成功抢答" ? "#4eaf50" : "#fa6363";
    carType->backgroundColor = badgeColor(kit::Value(hex));
}

kit::Color GrabeListCell::badgeColor(const kit::Value& hex) {
    if (!hex.isString()) return kit::Color::black();
    std::string text = hex.str();
    if (text.size() == 4) text = std::string{text[0], text[1], text[1], text[2], text[2], text[3], text[3]};
    // The last pair occupies positions 5 and 6, hence the length test. "#4eaf50" reads as 78, 175
    // and 80, each divided by 255.
    if (text.size() > 6) return kit::Color{hexPair(text, 1), hexPair(text, 3), hexPair(text, 5), 1};
    return kit::Color::white();
}

}  // namespace client
