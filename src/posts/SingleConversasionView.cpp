/*
 * Lays out and draws one conversation turn. setContent decides between text and picture, measures
 * the content, lets overallFrame place the label, the avatar and the view's height, and ends in
 * drawBubble, which traces a path around bubbleFrame and puts it into the layer. A picture turn
 * first shows a placeholder and is drawn again when the load succeeds. The measuring, placing and
 * drawing steps all read q_radius, the padding between content and bubble, so it has to be set
 * before any of them: 10 for text, 0 for a picture.
 */
#include "src/posts/SingleConversasionView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/TextMetrics.h"
#include "src/ui/WeakSelf.h"
#include "src/ui/ShapePath.h"

namespace client {

namespace {

constexpr double kHead = 45;
constexpr double kArrow = 6;
constexpr double kCorner = 6;
// A picture's width or height beyond this is taken as this.
constexpr double kLargestPictureSide = 1e6;

// Reads the leading number as a side between 0 and kLargestPictureSide. The finite check comes
// first because clamp does not stop a NaN; an infinite value therefore gives 0, not the upper
// limit.
double pictureSide(const std::string& text) {
    const double v = kit::leadingDouble(text);
    return std::isfinite(v) ? std::clamp(v, 0.0, kLargestPictureSide) : 0;
}

}  // namespace

SingleConversasionView::SingleConversasionView(const kit::Rect& frame, unsigned type)
    : kit::View(frame), conversationType(type) {
    backgroundColor = kit::Color::clear();
    head = std::make_shared<kit::ImageView>(kit::Rect{0, 0, kHead, kHead});
    head->layer().cornerRadius = 4;
    head->setClipsToBounds(true);
    head->userInteractionEnabled = true;
    contentLabel = std::make_shared<kit::Label>(kit::Rect{0, 0, kHead, kHead});
    contentLabel->font = kit::Font::system(15);
    nicknameLabel = std::make_shared<kit::Label>(kit::Rect{60, 5, frame.width - 120, 25});
    nicknameLabel->textColor = kit::Color::lightGray();
    nicknameLabel->font = kit::Font::system(13);
    addSubview(nicknameLabel);
    addSubview(contentLabel);
    addSubview(head);
}

bool SingleConversasionView::isPicture(const std::string& content) {
    // rfind with position 0 can match only at the very start, so this is a prefix test. Both parts
    // are required: a link without "imgsize" is shown as text.
    return content.rfind("http://", 0) == 0 && content.find("imgsize") != std::string::npos;
}

kit::Size SingleConversasionView::pictureSize(const std::string& content) {
    const std::size_t at = content.find("imgsize");
    if (at == std::string::npos) return {0, 0};
    // 7 is the length of "imgsize". A text ending in "imgsize640x480" leaves "640x480" and gives
    // 640 by 480; without an 'x' the number is taken as the width and the height is 0.
    const std::string size = content.substr(at + 7);
    const std::size_t x = size.find('x');
    if (x == std::string::npos) return {pictureSide(size), 0};
    return {pictureSide(size.substr(0, x)), pictureSide(size.substr(x + 1))};
}

// Shrinks a size to fit the limits, keeps its proportions and never enlarges. 640 by 480 within
// 150 by 150 exceeds both limits; 640 / 480 is greater than 1, so the width becomes 150 and the
// height 480 * 150 / 640 = 112.5. Each division is by a side already found to be above its limit,
// so a side of 0 never becomes a divisor as long as the limits are not negative.
kit::Size SingleConversasionView::scaleImageWidth(double width, double height, double maxWidth, double maxHeight) {
    if (width <= maxWidth && height <= maxHeight) return {width, height};
    if (width <= maxWidth) return {width * maxHeight / height, maxHeight};
    if (height <= maxHeight) return {maxWidth, height * maxWidth / width};
    if (width / height > maxWidth / maxHeight) return {maxWidth, height * maxWidth / width};
    return {width * maxHeight / height, maxHeight};
}

double SingleConversasionView::maxcontentLabelWidht() const {
    // Depends on the current q_radius: with the text padding of 10, a screen 375 wide allows 375 -
    // 110 - 20 = 245.
    return kit::Screen::main().width - 110 - 2 * q_radius;
}

double SingleConversasionView::getStringHeight(const kit::Label& label) {
    // Measures the text wrapped at the label's present width, so the caller must set that width
    // first. The large second number leaves the height practically free.
    return kit::TextMetrics::boundingSize(label.text(), label.font, {label.frame().width, 29999}).height;
}

void SingleConversasionView::setContent(const std::string& content) {
    content_ = content;
    contentType = isPicture(content);
    if (contentType) {
        q_radius = 0;
        const kit::Size stored = pictureSize(content);
        // The size comes from the address itself, so the turn gets its final height before the
        // picture has loaded.
        const kit::Size shown = scaleImageWidth(stored.width, stored.height, kMaxPicture, kMaxPicture);
        overallFrame(shown.width, shown.height);
        if (contentImage) contentImage->removeFromSuperview();
        // Takes over the label's frame, so overallFrame must have run. The view must also exist
        // before thumbnailUrl is called below, which reads its height.
        contentImage = std::make_shared<kit::ImageView>(contentLabel->frame());
        contentImage->image = kit::Image::named("di_post_dic_default");
        contentImage->layer().cornerRadius = 4;
        contentImage->setClipsToBounds(true);
        contentImage->userInteractionEnabled = true;
        contentLabel->setClipsToBounds(true);
        addSubview(contentImage);
        // The new image view stands at its unshifted place, so drawBubble has to be allowed to
        // shift it once again.
        pictureMoved_ = false;
        currentImage_.reset();
        // The load may finish after this view is gone, so the callback holds it weakly. A failed
        // load returns early and leaves the placeholder standing.
        auto weak = weakSelf<SingleConversasionView>(this);
        kit::ImageLoader::shared().setImage(contentImage, thumbnailUrl(), kit::Image::named("di_post_dic_default"),
                                            [weak](const kit::ImageLoadResult& result) {
                                                auto self = weak.lock();
                                                if (!self || !result.ok()) return;
                                                self->currentImage_ = result.image;
                                                self->drawBubble();
                                            });
    } else {
        q_radius = 10;
        contentLabel->numberOfLines = 0;
        contentLabel->setText(content);
        double width = kit::TextMetrics::width(content, contentLabel->font) + 6;
        // Short text gets a bubble of its own width; longer text is held to the maximum and wraps,
        // which numberOfLines = 0 permits.
        width = std::min(width, maxcontentLabelWidht());
        // The height of 0 is provisional: getStringHeight needs the width in place, and
        // overallFrame then sets the real frame.
        contentLabel->setFrame({0, 0, width, 0});
        const double height = getStringHeight(*contentLabel);
        overallFrame(width, height);
    }
    drawBubble();
}

std::string SingleConversasionView::thumbnailUrl() const {
    const int height = contentImage ? int(contentImage->frame().height) : 0;
    return content_ + "?imageView/2/w/" + std::to_string(height);
}

void SingleConversasionView::overallFrame(double width, double height) {
    const double r = q_radius;
    const double w = kit::Screen::main().width;
    // The bubble adds r above and below, so this minimum keeps it at least as tall as the avatar:
    // 25 + 20 = 45 for text, 45 + 0 for a picture.
    const double h = std::max(height, kHead - 2 * r);
    const bool asker = conversationType != 0;
    // With the padding added, the asker's label ends r + 55 from the right screen edge and the
    // answerer's starts at 2 * r + 55. The y of r + 30 puts the bubble's top at 30, just where the
    // nickname ends.
    contentLabel->setFrame({asker ? w - width - r - 55 : 2 * r + 55, r + 30, width, h});
    nicknameLabel->textAlignment = asker ? kit::TextAlignment::Right : kit::TextAlignment::Left;
    kit::Rect f = frame();
    // The bubble's lower edge lies at 30 + h + 2 * r, which leaves 5 free beneath it.
    f.height = h + 2 * r + 35;
    setFrame(f);
    head->setFrame(asker ? kit::Rect{w - 50, 5, kHead, kHead} : kit::Rect{5, 5, kHead, kHead});
}

kit::Rect SingleConversasionView::bubbleFrame() const {
    // Only an asker's picture is ever shifted, so the other turns can use the label's frame.
    // Undoing the shift gives the redraw after loading the same outline as the first draw.
    if (conversationType != 0 && contentType && contentImage) {
        kit::Rect f = contentImage->frame();
        // Drawn where the picture stood before it moved aside for the arrow.
        if (pictureMoved_) f.x += kArrow;
        return f;
    }
    return contentLabel->frame();
}

void SingleConversasionView::drawBubble() {
    contentLabel->textColor = kit::Color::black();
    const kit::Rect f = bubbleFrame();
    const double r = q_radius;
    // L, T and B are the content's edges moved out by the padding; A is the height of the arrow's
    // tip. It lies 22 below the top edge for both kinds: a text label at y 40 gives T = 30 and A =
    // 52, a picture at y 30 gives the same.
    const double L = f.x - r, T = f.y - r, B = f.maxY() + r, A = f.y + 22 - r;
    ShapePath path;
    ShapePath::Style style;
    const bool asker = conversationType != 0;
    if (!asker) {
        const double R = f.maxX() + r;
        style.fill = contentType ? kit::Color::rgb(245, 245, 245) : kit::Color::white();
        // The arrow's tip points left, towards the answerer's avatar.
        path.moveTo({L, A - kArrow});
        path.lineTo({L - kArrow, A});
        path.lineTo({L, A + kArrow});
        path.addArcToPoint({L, T}, {R, T}, kCorner);
        path.addArcToPoint({R, T}, {R, B}, kCorner);
        path.addArcToPoint({R, B}, {L, B}, kCorner);
        path.addArcToPoint({L, B}, {L, T}, kCorner);
        path.lineTo({L, B});
        path.close();
    } else if (!contentType) {
        // No padding is added on this side, so the fill ends at the label's right edge and the
        // arrow reaches kArrow beyond it, towards the asker's avatar.
        const double R = f.maxX();
        style.fill = kit::Color::rgb(172, 223, 255);
        path.moveTo({R, A - kArrow});
        path.lineTo({R + kArrow, A});
        path.lineTo({R, A + kArrow});
        path.addArcToPoint({R, B}, {L, B}, kCorner);
        path.addArcToPoint({L, B}, {L, T}, kCorner);
        path.addArcToPoint({L, T}, {R, T}, kCorner);
        path.addArcToPoint({R, T}, {R, B}, kCorner);
        path.close();
    } else {
        const double R = f.maxX();
        style.fill = kit::Color::rgb(245, 245, 245);
        // Outlines only the rightmost 10 units of the picture, less a triangle with its tip at (R,
        // A). The picture beneath stays visible inside the triangle and to the left of the strip,
        // so it seems to end in an arrow itself.
        path.moveTo({R - 10, A - 10});
        path.lineTo({R, A});
        path.lineTo({R - 10, A + 10});
        path.lineTo({R - 10, B});
        path.lineTo({R, B});
        path.lineTo({R, T});
        path.lineTo({R - 10, T});
        path.lineTo({R - 10, A - 10});
        path.close();
    }
    // Filled by the renderer when the turn is drawn, not ahead over the whole turn.
    auto bubble = path.layerShape(style, asker ? "bubble_right" : "bubble_left");
    if (asker && contentType) {
        // The picture lies under the bubble's fill, in the bubble's frame.
        bubble->picture = currentImage_;
        // f was taken before the shift below, so the layer's picture keeps the unshifted place.
        // currentImage_ is null until the load has succeeded.
        bubble->pictureFrame = f;
        if (!pictureMoved_ && contentImage) {
            // Once only: the picture steps aside so the drawn arrow shows beside it.
            kit::Rect moved = contentImage->frame();
            moved.x -= kArrow;
            contentImage->setFrame(moved);
            pictureMoved_ = true;
        }
    }
    layer().shape = std::move(bubble);
}

}  // namespace client
