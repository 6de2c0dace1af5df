/*
 * Builds the subviews of a list row once and refills them from a NewsModel. The constructor calls
 * mainLayout, which creates the labels, picture and badges that setModel then writes to without
 * checking them. Positions are worked out from the screen width at construction.
 */
#include "src/news/ArticleCollectCell.h"

#include <string>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "src/news/ShortCount.h"

namespace client {

ArticleCollectCell::ArticleCollectCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    mainLayout();
    auto selected = std::make_shared<kit::View>(frame());
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
}

void ArticleCollectCell::mainLayout() {
    const double W = kit::Screen::main().width;
    const auto& content = contentView();
    // The window shows the middle 70-point band of a 100-point square.
    imageWindow = std::make_shared<kit::View>(kit::Rect{W - 110, 10, 100, 70});
    imageWindow->setClipsToBounds(true);
    articleImage = std::make_shared<kit::ImageView>(kit::Rect{0, -15, 100, 100});
    imageWindow->addSubview(articleImage);
    content->addSubview(imageWindow);

    // The title stops 10 points short of the picture: on a 375-point screen it spans 10 to 255 and
    // the window 265 to 365.
    titleLabel = std::make_shared<kit::Label>(kit::Rect{10, 10, W - 130, 50});
    titleLabel->textAlignment = kit::TextAlignment::Left;
    titleLabel->font = kit::Font::system(16);
    titleLabel->numberOfLines = 2;
    content->addSubview(titleLabel);

    timeLabel = std::make_shared<kit::Label>(kit::Rect{10, 60, 100, 20});
    timeLabel->font = kit::Font::system(12);
    timeLabel->textColor = kit::Color::lightGray();
    content->addSubview(timeLabel);

    // Ends at W - 120, the title's right edge. Inside its 120 points the right-aligned number ends
    // at 100 and the icon fills 106 to 120.
    commentBtn = std::make_shared<ZanButton>(kit::Rect{W - 240, 60, 120, 20}, 1, false);
    commentBtn->userInteractionEnabled = false;
    commentBtn->zanImage->setFrame({106, 4, 14, 13.5});
    commentBtn->zanImage->image = kit::Image::named("di_commet_normal", {14, 13.5});
    commentBtn->number->setFrame({0, 0, commentBtn->frame().width - 20, 20});
    commentBtn->number->font = kit::Font::system(13);
    commentBtn->number->textAlignment = kit::TextAlignment::Right;
    commentBtn->number->textColor = kit::Color::lightGray();
    content->addSubview(commentBtn);

    // Sits in the window's top right corner, since the picture starts 15 points above it.
    imageCount = std::make_shared<ZanButton>(kit::Rect{65, 15, 35, 17}, 1, false);
    imageCount->backgroundColor = kit::Color::black().withAlpha(0.3);
    imageCount->layer().cornerRadius = 4;
    imageCount->userInteractionEnabled = false;
    imageCount->zanImage->setFrame({4, 4, 11, 9});
    imageCount->zanImage->image = kit::Image::named("ne_type_image_white", {11, 9});
    imageCount->number->setFrame({15, 0, 20, 17});
    imageCount->number->font = kit::Font::system(10);
    imageCount->number->textAlignment = kit::TextAlignment::Center;
    imageCount->number->textColor = kit::Color::white();
    articleImage->addSubview(imageCount);
}

// Refills a row that may have shown another article. A null model is stored, but the texts and the
// picture then stay as they were.
void ArticleCollectCell::setModel(std::shared_ptr<NewsModel> model) {
    model_ = std::move(model);
    if (!model_) return;
    commentBtn->number->setText(shortCountText(model_->commentsCount));
    kit::ImageLoader::shared().setImage(articleImage, model_->imageMinUrl, kit::Image::named("co_pic_default"));
    timeLabel->setText(model_->timeGap);
    titleLabel->setText(model_->title);
    const std::size_t pictures = model_->imagesData.size();
    // Set on each call with a model, because the article shown before may have left the badge
    // hidden or visible. With no pictures the old number stays in the hidden badge.
    imageCount->hidden = pictures == 0;
    if (pictures > 0) imageCount->number->setText(std::to_string(pictures));
}

}  // namespace client
