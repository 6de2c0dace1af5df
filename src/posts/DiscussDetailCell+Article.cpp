// The floor cell's article comment form: the quoted line above the text
// beside a 4-point bar, no pictures, clip or car mentions, and the article
// comment's own like request.
#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/TextMetrics.h"
#include "src/net/NewsRequest.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/PostText.h"

namespace client {

// Sizes, fills and likes the article form of the cell. articleStack turns a comment snapshot into
// offsets and heights, and setNewsPost draws from the same result that articleRowHeight gives
// hosts, so a changed distance moves row and contents together. Without a car type, a 40-point
// quote puts the text at 47 + 40 + 14 = 101. fillArticleQuote reuses one label and bar across
// refills, and likeArticleComment answers the like button through dianzan, which checks newsPost_
// first.
DiscussDetailCell::ArticleStack DiscussDetailCell::articleStack(const ArticleComment::Shown& c) {
    const double W = kit::Screen::main().width;
    ArticleStack s;
    const double top = c.carType.empty() ? 47 : 62;
    s.quoteTop = top;
    s.quoteHeight = c.responseString.empty() ? 0 : fittingHeight(c.responseString, W - 86);
    s.textTop = c.responseString.empty() ? top : s.quoteTop + s.quoteHeight + 14;
    s.textHeight = c.content.empty() ? 0 : fittingHeight(c.content, W - 74) + 5;
    s.barTop = s.textTop + s.textHeight + 10;
    return s;
}

void DiscussDetailCell::setNewsPost(std::shared_ptr<ArticleComment> comment) {
    newsPost_ = std::move(comment);
    // A null comment is stored, but the views keep what they last showed.
    if (!newsPost_) return;
    const ArticleComment::Shown c = newsPost_->shownComment();
    const double W = kit::Screen::main().width;
    const ArticleStack s = articleStack(c);
    const bool car = !c.carType.empty();

    kit::ImageLoader::shared().setImage(photoImage->headImageView, c.headUrl,
                                        kit::Image::named("us_headimage_default"));
    // The null image clears an expert mark left by an earlier comment in a reused cell.
    photoImage->idImageView->image = c.isExpert ? kit::Image::named("di_identity_expert") : nullptr;
    numberLabel->setText(kit::text::format("%d楼", c.index));
    carType->setText(c.carType);
    carType->setFrame(car ? kit::Rect(61, 35, W - 120, 20) : kit::Rect(61, 35, 100, 0));

    fillArticleQuote(c, s);

    kit::TextAttributes base;
    base.font = kit::Font::system(15);
    base.color = kit::Color::rgb(51, 51, 51);
    kit::AttributedString text(c.content, base);
    text.lineSpacing = PostText::kLineSpacing;
    contentLabel->setAttributedText(text);
    contentLabel->setFrame({61, s.textTop, W - 74, s.textHeight});

    timeDistance->setText(c.time);
    fillWriter(c.nickname, c.achiveIcon, c.achiveTitle, car, 15);
    kit::Rect bar = bottomView->frame();
    // Only the height on the page changes; x, width and the 30 points that rowHeight adds below
    // barTop come from mainLayout.
    bar.y = s.barTop;
    bottomView->setFrame(bar);
    zanBtn->number->setText(PostText::abbreviatedCount(c.favourites));
}

void DiscussDetailCell::fillArticleQuote(const ArticleComment::Shown& c, const ArticleStack& s) {
    const double W = kit::Screen::main().width;
    if (c.responseString.empty()) {
        // Neither view exists until a first quote arrives, hence the checks.
        if (articleQuoteLabel_) articleQuoteLabel_->hidden = true;
        if (articleQuoteBar_) articleQuoteBar_->setFrame({});
        return;
    }
    if (!articleQuoteLabel_) {
        articleQuoteLabel_ = std::make_shared<kit::Label>();
        articleQuoteLabel_->textAlignment = kit::TextAlignment::Left;
        articleQuoteLabel_->numberOfLines = 0;
        articleQuoteBar_ = std::make_shared<kit::View>();
        articleQuoteBar_->backgroundColor = PostText::colorFromHexText(std::string("#d4d4d4"));
        contentView()->addSubview(articleQuoteLabel_);
        contentView()->addSubview(articleQuoteBar_);
    }
    // Points the shared members at the kept views. fillQuote takes lineView out of its parent, and
    // this method adds the bar only when creating it, so a cell has to stay with one form.
    responseLabel = articleQuoteLabel_;
    lineView = articleQuoteBar_;
    kit::TextAttributes look;
    look.font = kit::Font::system(15);
    look.color = PostText::colorFromHexText(std::string("#a8a8a8"));
    kit::AttributedString quote(c.responseString, look);
    quote.lineSpacing = PostText::kLineSpacing;
    articleQuoteLabel_->setAttributedText(quote);
    articleQuoteLabel_->hidden = false;
    // The 12-point inset leaves 8 points after the bar, and W - 86 ends the quote at W - 13, level
    // with the text below.
    articleQuoteLabel_->setFrame({61 + 12, s.quoteTop, W - 86, s.quoteHeight});
    articleQuoteBar_->setFrame({61, s.quoteTop, 4, s.quoteHeight});
}

// Needs newsPost_ to be set; dianzan calls it only then.
void DiscussDetailCell::likeArticleComment() {
    zanBtn->dianzan();
    const ArticleComment::Shown c = newsPost_->shownComment();
    // The weak pointer lets the cell go while the request is pending, and the copied index still
    // names the liked comment if the cell has been refilled by then.
    std::weak_ptr<DiscussDetailCell> weak = std::static_pointer_cast<DiscussDetailCell>(shared_from_this());
    const std::int32_t index = c.index;
    NewsRequest::clickFavouritesWithType(
        2, c.aid, kit::Value::array({index}),
        [weak, index](kit::Value, kit::Value status) {
            // Only an accepted like is told; the host keeps the count and the button.
            auto self = weak.lock();
            if (!self || status.intValue() != 1) return;
            if (auto d = self->delegate.lock()) d->successFavouriteIndex(index);
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
