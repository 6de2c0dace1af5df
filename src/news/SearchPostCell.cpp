/*
 * Lays out one found post as a card, from top to bottom: text, voice bubble, pictures, then the
 * bar with tags, day and comment count. The constructor builds the fixed views once; setPost then
 * refills them on each reuse, with each place step taking the y where the part above ended and
 * returning its own end. The bubble, pictures and tags are made anew for each post. A tap on the
 * bubble goes through playVoiceWithUrl to the shared player, and the delegate hears of it before
 * and after the player is asked.
 */
#include "src/news/SearchPostCell.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "src/media/ZHRecordTool.h"
#include "src/news/SearchHighlight.h"
#include "src/news/ShortCount.h"
#include "src/posts/PostText.h"
#include "src/ui/DiscussImageView.h"
#include "src/ui/ZanButton.h"

namespace client {

namespace {

constexpr double kTagMargin = 13;
// The gap stands on both sides of the line between two tags.
constexpr double kTagGap = 6;
constexpr double kBarLine = 21;
const kit::Color kSearchPostGrey = PostText::colorFromHexText(std::string("#a8a8a8"));
const kit::Color kTagLine = kit::Color::rgb(230, 230, 230);

}  // namespace

SearchPostCell::SearchPostCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : TopicCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
    layout();
}

// Runs from the constructor, where shared_from_this cannot be used yet, so the callbacks that need
// the cell are made later, in placeVoice and playVoiceWithUrl.
void SearchPostCell::layout() {
    const double W = kit::Screen::main().width;
    const auto& cv = contentView();
    content = std::make_shared<kit::Label>(kit::Rect(kTextInset, kTextInset, W - 2 * kTextInset, 40));
    content->font = kit::Font::system(SearchHighlight::kFontSize);
    content->textAlignment = kit::TextAlignment::Left;
    content->numberOfLines = 3;
    cv->addSubview(content);

    imageAreaView = std::make_shared<kit::View>(kit::Rect(0, 0, W, 0));
    cv->addSubview(imageAreaView);

    bottomView = std::make_shared<kit::View>(kit::Rect(0, 0, W, 34));
    timeDistance = std::make_shared<kit::Label>(kit::Rect(16, 0, 100, kBarLine));
    timeDistance->font = kit::Font::system(12);
    timeDistance->textAlignment = kit::TextAlignment::Left;
    timeDistance->textColor = kSearchPostGrey;
    bottomView->addSubview(timeDistance);

    commentBtn = std::make_shared<ZanButton>(kit::Rect(W - 60, 0, 55, kBarLine), 2, false);
    // The count is for display and takes no touches itself.
    commentBtn->userInteractionEnabled = false;
    commentBtn->zanImage->setFrame({0, 5, 14, 13.5});
    commentBtn->zanImage->image = kit::Image::named("di_commet_normal");
    commentBtn->number->setFrame({20, 0, commentBtn->frame().width - 20, kBarLine});
    commentBtn->number->font = kit::Font::system(13);
    commentBtn->number->textColor = kit::Color::lightGray();
    bottomView->addSubview(commentBtn);
    cv->addSubview(bottomView);
}

// A null post is stored but leaves the views as the last post set them. The frames set here must
// stay in step with SearchPostView::rowHeight, which computes the row's height without a cell.
void SearchPostCell::setPost(std::shared_ptr<SearchPostModel> post) {
    post_ = std::move(post);
    if (!post_) return;
    const SearchPostModel& p = *post_;
    const double W = kit::Screen::main().width;
    // The null keyword gives plain text; the list puts the highlighted text in afterwards.
    // Highlighting adds colour alone, so the height measured here still fits.
    content->setAttributedText(SearchHighlight::text(p.content, kit::Value()));
    const double textHeight = PostText::contentHeight(p.content, false, W - 2 * kTextInset, SearchHighlight::kFontSize);
    content->setFrame({kTextInset, kTextInset, W - 2 * kTextInset, textHeight});
    double y = kTextInset + textHeight;
    y = placeVoice(p, y);
    const double bottom = placePictures(p, y);
    placeTags(p);
    const bool tagged = !p.postTags.empty();
    // Tags take a line of their own, 32 points, above the day and the count: the bar grows from 34
    // to 66 and that row moves from y 0 to y 32.
    bottomView->setFrame({0, bottom + 14, W, tagged ? 66.0 : 34.0});
    const double rowY = tagged ? 32 : 0;
    kit::Rect t = timeDistance->frame();
    t.y = rowY;
    timeDistance->setFrame(t);
    kit::Rect c = commentBtn->frame();
    c.y = rowY;
    commentBtn->setFrame(c);
    timeDistance->setText(p.time);
    commentBtn->number->setText(shortCountText(p.comments));
}

// Returns y unchanged without a clip, so the pictures move up. The old bubble is removed first,
// because a reused cell may still show the last post's one.
double SearchPostCell::placeVoice(const SearchPostModel& p, double y) {
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    if (!p.hasVoice) return y;
    const double width = PlayVoiceBubble::playOnlyWidth(p.dataSource["vlength"].intValue());
    playView = PlayVoiceBubble::initPlayVoiceViewWithFrame({12, y + 6, std::max(0.0, width), 27});
    playView->setPlayVoiceTime(p.voiceLength);
    std::weak_ptr<SearchPostCell> weak = std::static_pointer_cast<SearchPostCell>(shared_from_this());
    // The bubble belongs to the cell, so a strong capture here would make a cycle. The address is
    // read from post_ at the tap, not kept from this call.
    playView->eventType = [weak](std::int64_t event) {
        auto self = weak.lock();
        if (self && self->post_ && event == PlayVoiceBubble::kPlay) self->playVoiceWithUrl(self->post_->voice);
    };
    contentView()->addSubview(playView);
    return playView->frame().maxY();
}

// Returns the bottom of the picture row, or y itself when there are no pictures and the area is
// hidden.
double SearchPostCell::placePictures(const SearchPostModel& p, double y) {
    const double W = kit::Screen::main().width;
    imageAreaView->removeAllSubviews();
    const std::size_t n = p.images.size();
    imageAreaView->hidden = n == 0;
    if (n == 0) return y;
    // Four squares fit across with 16 before them and 10 between: at W 390 the side is 83.5, so
    // the fourth ends at 16 + 4 * 83.5 + 30 = 380. A lone picture is 190 by 143 instead.
    const double side = (W - 56) / 4;
    const double height = n == 1 ? 143 : side;
    imageAreaView->setFrame({0, y + 10, W, height});
    for (std::size_t i = 0; i < n; ++i) {
        const kit::Size size = n == 1 ? kit::Size{190, 143} : kit::Size{side, side};
        auto picture = DiscussImageView::initWithFrame({16 + double(i) * (side + 10), 0, size.width, size.height});
        picture->setUrl(p.images.at(i).stringValue());
        imageAreaView->addSubview(picture);
    }
    return imageAreaView->frame().maxY();
}

// Sets the tags from left to right, each at its text's width, with a thin line between neighbours.
void SearchPostCell::placeTags(const SearchPostModel& p) {
    const double W = kit::Screen::main().width;
    // The last card's tags and their lines go; the day and the count stay.
    for (const auto& v : std::vector<std::shared_ptr<kit::View>>(bottomView->subviews())) {
        // The loop walks a copy of the list, since removing a view changes the bar's own.
        if (v != timeDistance && v != commentBtn) v->removeFromSuperview();
    }
    const kit::Font font = kit::Font::system(13);
    double x = kTagMargin;
    const std::size_t n = p.postTags.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = p.postTags.at(i).stringValue();
        double width = kit::TextMetrics::width(name, font);
        const bool last = i + 1 == n;
        // The last tag is cut at the right margin: at W 390 and x 300 it gets at most 77 points,
        // and none at all once x passes 377.
        if (last) width = std::max(0.0, std::min(width, W - kTagMargin - x));
        auto label = std::make_shared<kit::Label>(kit::Rect(x, 0, width, kBarLine));
        label->font = font;
        label->textColor = kit::Color::lightGray();
        label->textAlignment = kit::TextAlignment::Center;
        label->setText(name);
        bottomView->addSubview(label);
        if (last) break;
        auto line = std::make_shared<kit::View>(kit::Rect(x + width + kTagGap, 3, 0.5, 15));
        line->backgroundColor = kTagLine;
        bottomView->addSubview(line);
        // A tag 40 wide at x 13 puts its line at 59, and the next tag starts at 65.5.
        x = line->frame().maxX() + kTagGap;
    }
}

void SearchPostCell::playVoiceWithUrl(const std::string& url) {
    // The delegate gets the bubble first, so the list has noted the playing card, by the bubble's
    // tag, before it passes the player on.
    if (auto d = delegate.lock(); d && playView) d->voiceBubbleDidStartPlaying(*playView);
    // A status not known yet is no failure here: the stream may still start.
    std::weak_ptr<SearchPostCell> weak = std::static_pointer_cast<SearchPostCell>(shared_from_this());
    recordTool = PlayVoiceBubble::playClip(
        url,
        [weak]() -> PlayVoiceBubble* {
            auto self = weak.lock();
            return self ? self->playView.get() : nullptr;
        },
        true);
    if (auto d = delegate.lock()) d->getCurrentVoiceView(recordTool);
}

void SearchPostCell::startAnimating() {
    if (playView) playView->startAnimating();
}

void SearchPostCell::stopAnimating() {
    if (playView) playView->stopAnimating();
}

}  // namespace client
