/*
 * Draws one reusable tile in three forms: topic, board or live entrance. Each form's setter drops
 * the other forms' models and sets the picture, texts and frames it needs, since the tile may have
 * shown something else before. Topic and board pictures come through load, which notes the wanted
 * address so that late results can be told apart; the live entrance uses a bundled image and
 * clears that address.
 */
#include "src/forum/TopicCollectionCell.h"

#include <utility>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "src/forum/BoardName.h"

namespace client {

TopicCollectionCell::TopicCollectionCell(const kit::Rect& frame) : kit::CollectionViewCell(frame) {
    backgroundColor = kit::Color::clear();
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    const double width = frame.width;
    imageView = std::make_shared<kit::ImageView>(kit::Rect(0, 0, width, kTileHeight));
    imageView->backgroundColor = kit::Color::black();
    titleLabel = std::make_shared<kit::Label>(kit::Rect(10, 33, width - 20, 20));
    discussNumLabel = std::make_shared<kit::Label>(kit::Rect(10, 59, width - 20, 15));
    discussNumLabel->textAlignment = kit::TextAlignment::Left;
    discussNumLabel->font = kit::Font::system(13);
    discussNumLabel->textColor = kit::Color::white();
    resetTitle();
    contentView()->addSubview(imageView);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(discussNumLabel);
}

// Works on code points, so a multi-byte character is never cut. "#abc#" gives "abc" and "##" gives
// an empty text, while a lone "#" stays as it is because one mark cannot be both ends.
std::string TopicCollectionCell::shownTitle(const std::string& topicTitle) {
    const std::vector<char32_t> chars = kit::text::codePoints(topicTitle);
    if (chars.size() < 2 || chars.front() != U'#' || chars.back() != U'#') return topicTitle;
    return kit::text::fromCodePoints(std::u32string(chars.begin() + 1, chars.end() - 1));
}

// Undoes the centred small type and dark band that a board leaves on the label; frames are left to
// the callers.
void TopicCollectionCell::resetTitle() {
    titleLabel->textAlignment = kit::TextAlignment::Left;
    titleLabel->font = kit::Font::system(17);
    titleLabel->textColor = kit::Color::white();
    titleLabel->backgroundColor = kit::Color::clear();
}

// Clears the last item's picture and spoken label first, so an empty address or a failed load
// leaves the black background. The alpha goes back to 1 because an earlier fade may have left it
// lower.
void TopicCollectionCell::load(const std::string& address, bool fadeIn) {
    wanted_ = address;
    imageView->accessibilityLabel.clear();
    imageView->image = nullptr;
    imageView->alpha = 1;
    if (address.empty()) return;
    // Needs the tile to be owned by a shared pointer already, so load cannot be called from the
    // constructor.
    std::weak_ptr<TopicCollectionCell> weak = std::static_pointer_cast<TopicCollectionCell>(shared_from_this());
    kit::ImageLoader::shared().load(address, [weak, address, fadeIn](const kit::ImageLoadResult& result) {
        auto self = weak.lock();
        // A tile filled with another item since keeps that item's picture.
        if (!self || self->wanted_ != address || !result.ok()) return;
        const auto& view = self->imageView;
        // Only an empty view starts from transparent; a picture already showing is swapped without
        // blinking out.
        const bool first = view->image == nullptr;
        if (fadeIn && first) view->alpha = 0;
        view->image = result.image;
        if (!fadeIn) return;
        std::weak_ptr<kit::ImageView> weakView = view;
        kit::View::animate(kFadeIn, [weakView] {
            if (auto v = weakView.lock()) v->alpha = 1;
        });
    });
}

void TopicCollectionCell::setModel(TopicModel model) {
    model_ = std::move(model);
    postModel_.reset();
    imageView->setFrame({0, 0, kTopicWidth, kTileHeight});
    load(model_->bgImageString, true);
    resetTitle();
    // The width is the topic tile's 164 less 10 on each side. It is set again here because a board
    // moves this label to the bottom band.
    titleLabel->setFrame({10, 33, 144, 25});
    titleLabel->setText(shownTitle(model_->topicTitle));
    discussNumLabel->setText(std::to_string(model_->topicPostNum) + "讨论");
}

void TopicCollectionCell::setPostModel(PostTag tag) {
    postModel_ = std::move(tag);
    model_.reset();
    imageView->setFrame({0, 0, kSquareWidth, kTileHeight});
    load(postModel_->tagBgImage, false);
    // Named as the board's own pages name it: "晒图专区" is not "晒图专区专区".
    titleLabel->setText(boardDisplayName(postModel_->tagName, false));
    titleLabel->textAlignment = kit::TextAlignment::Center;
    titleLabel->font = kit::Font::system(14);
    titleLabel->textColor = kit::Color::white();
    titleLabel->backgroundColor = kit::Color::black().withAlpha(0.3);
    // The band starts at 79 and is 25 high, so it ends exactly at the tile's bottom edge, 104.
    titleLabel->setFrame({0, 79, kSquareWidth, 25});
    discussNumLabel->setText("");
}

void TopicCollectionCell::setLiveEntrance() {
    model_.reset();
    postModel_.reset();
    // With no address wanted, a picture still loading for the previous item fails the comparison
    // in load and cannot cover the entrance image.
    wanted_.clear();
    imageView->setFrame({0, 0, kSquareWidth, kTileHeight});
    imageView->alpha = 1;
    imageView->image = kit::Image::named("di_live_entrance_bg");
    // The picture says 直播 in words.
    imageView->accessibilityLabel = "直播";
    resetTitle();
    titleLabel->setText("");
    discussNumLabel->setText("");
}

}  // namespace client
