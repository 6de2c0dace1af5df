/*
 * Lays out a comment row with fixed frames and fills it from a post. Only the comment text changes
 * its height with the content; the other views keep the frames given at construction.
 */
#include "src/posts/QuentionCommentCell.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"

namespace client {

QuentionCommentCell::QuentionCommentCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    photoImage = std::make_shared<kit::ImageView>(kit::Rect{16, 8, 45, 45});
    photoImage->image = kit::Image::named("us_headimage_default");
    photoImage->layer().cornerRadius = 4;
    photoImage->setClipsToBounds(true);
    contentView()->addSubview(photoImage);
    // The name ends where the time begins: on a 375-point screen it runs from 77 to 295, and the
    // time from 295 to 365.
    nickName = std::make_shared<kit::Label>(kit::Rect{77, 10.5, w - 157, 14.5});
    nickName->font = kit::Font::system(14);
    contentView()->addSubview(nickName);
    timeDistance = std::make_shared<kit::Label>(kit::Rect{w - 80, 10.5, 70, 14.5});
    timeDistance->font = kit::Font::system(13);
    timeDistance->textColor = kit::Color::lightGray();
    timeDistance->textAlignment = kit::TextAlignment::Center;
    contentView()->addSubview(timeDistance);
    content = std::make_shared<CopyLabel>(kit::Rect{77, 34, w - 93, 39});
    content->font = kit::Font::system(13);
    content->textColor = kit::Color::lightGray();
    contentView()->addSubview(content);
}

void QuentionCommentCell::setPost(QuestionCommentPost post) {
    post_ = std::move(post);
    timeDistance->setText(post_.timeLast.value_or(""));
    kit::ImageLoader::shared().setImage(photoImage, post_.headUrl, kit::Image::named("us_headimage_default"));
    nickName->setText(post_.nickName);
    // Zero lifts the line limit, so the measurement below covers the whole text.
    content->numberOfLines = 0;
    content->setText(post_.content);
    kit::Rect f = content->frame();
    // The width stays fixed and only the height is measured again, so a reused cell does not keep
    // the previous comment's height.
    f.height = content->sizeThatFits({f.width, 0}).height;
    content->setFrame(f);
}

}  // namespace client
