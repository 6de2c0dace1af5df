/*
 * Builds and lays out the head of a post's detail page. The fixed views are made once in build();
 * setPost or setData then stores the post, and setContentHeight runs a layout pass over it. A pass
 * fills the body and header line, then hands a running bottom edge from the voice clip to the
 * pictures to the strip, whose own bottom becomes the head's height. Views that belong to one pass
 * are kept in passViews_ so that the next can remove them. Taps on boards and car mentions are
 * matched against the stored post and passed to the delegate.
 */
#include "src/posts/DiscussDetailView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"
#include "src/media/ZHRecordTool.h"
#include "src/posts/PostText.h"
#include "src/posts/TagStrip.h"
#include "src/session/CommonConfig.h"
#include "src/ui/DiscussImageView.h"

namespace client {

namespace {

// The avatar's top 14 plus its height 40 in build(). Change them together, since the body's
// position in each layout is measured from here.
constexpr double kAvatarBottom = 54;

const kit::Color headGrey() { return PostText::colorFromHexText(std::string("#a8a8a8")); }

kit::TextAttributes headBodyLook(double size) {
    kit::TextAttributes look;
    look.font = kit::Font::system(size);
    look.color = kit::Color::rgb(51, 51, 51);
    return look;
}

}  // namespace

// build() runs after construction, once a shared_ptr owns the view; shared_from_this() cannot be
// used inside a constructor.
std::shared_ptr<DiscussDetailView> DiscussDetailView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<DiscussDetailView>(frame);
    view->build();
    return view;
}

DiscussDetailView::DiscussDetailView(const kit::Rect& frame) : kit::View(frame) {}

void DiscussDetailView::build() {
    // Widths come from the screen, not from the frame passed in, here and in the layout passes.
    const double W = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    layer().borderWidth = 0.5;
    layer().borderColor = kit::Color::rgb(230, 230, 230);

    photoImage = std::make_shared<UserImageView>(kit::Rect(13, 14, 40, 40));
    const double avatarRight = photoImage->frame().maxX();
    // The avatar ends at 53, so the name starts at 65; on a screen 375 wide it gets 248. This
    // width is provisional: fillHeaderLine fits it to the text.
    nickName = std::make_shared<kit::Label>(kit::Rect(avatarRight + 12, 10, W - 24 - 50 - avatarRight, 21));
    nickName->font = kit::Font::system(14.5);
    nickName->textColor = kit::Color::black();
    achiveIcon = std::make_shared<AchiveIconView>(kit::Rect(0, 11, 80, 20));
    timeDistance = std::make_shared<kit::Label>(kit::Rect(nickName->frame().x, 31, 60, 21));
    timeDistance->font = kit::Font::system(12);
    timeDistance->textColor = headGrey();
    carType = std::make_shared<kit::Label>(kit::Rect(timeDistance->frame().maxX() + 10, 31, 60, 21));
    carType->font = kit::Font::system(12);
    carType->textColor = headGrey();
    content = std::make_shared<CopyLabel>(kit::Rect(13, kAvatarBottom + 13, W - 26, 60));
    content->numberOfLines = 0;
    content->font = kit::Font::system(16);
    content->textColor = kit::Color::rgb(51, 51, 51);
    bottomTagView = std::make_shared<kit::View>(kit::Rect(0, 0, W, kStripHeight));
    readBtn = std::make_shared<ZanButton>(kit::Rect(W - 60, 31, 55, 21), 2, true);
    readBtn->zanImage->setFrame({0, 5, 17, 11});
    readBtn->zanImage->image = kit::Image::named("di_view");
    readBtn->number->setFrame({20, 0, 35, 21});
    readBtn->number->font = kit::Font::system(13);
    readBtn->number->textColor = kit::Color::lightGray();
    goodPost = std::make_shared<kit::ImageView>(kit::Rect(W - 53, 0, 53, 33));
    goodPost->image = kit::Image::named("di_discussion_ic_niubility");
    goodPost->hidden = true;
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             photoImage, nickName, achiveIcon, timeDistance, carType, content, bottomTagView, readBtn, goodPost}) {
        addSubview(v);
    }
}

void DiscussDetailView::setPost(std::shared_ptr<DiscussDetailPost> post) { post_ = std::move(post); }

void DiscussDetailView::setData(const kit::Value& data, bool needDetail) {
    // Without needDetail the dictionary is not read at all: the stored post stays and the head
    // merely goes back to the ordinary text layout.
    if (!needDetail) {
        needDetail_ = false;
        return;
    }
    post_ = std::make_shared<DiscussDetailPost>(data);
    // A notice with no text falls back to the ordinary layout. The flag also decides whether
    // placeStrip shows the boards.
    needDetail_ = !post_->content.empty();
}

void DiscussDetailView::setContentHeight(double height) {
    // The helpers below dereference post_ unchecked, so a pass before any post was given works on
    // an empty one.
    if (!post_) post_ = std::make_shared<DiscussDetailPost>();
    const DiscussDetailPost& p = *post_;
    // Without this, every pass would stack another voice bubble, another set of pictures and
    // another notice text over the old ones.
    for (const auto& v : passViews_) v->removeFromSuperview();
    passViews_.clear();

    PostText::showAvatar(*photoImage, p);
    carType->textColor = p.isCarfriend ? kit::Color::rgb(255, 130, 0) : headGrey();

    fillBody(height);
    fillHeaderLine();

    const bool web = height != 0;
    const bool notice = !web && needDetail_;
    // The anchor is the y at which the block above ends. For a web page 600 high it is 54 + 16 +
    // 600 = 670, the bottom of the frame fillBody gives the page.
    double anchor = content->frame().maxY();
    if (web) anchor = kAvatarBottom + 16 + height;
    // detailLabel still points at the last notice's label after the layout has changed, so it
    // counts only in a notice pass.
    if (notice && detailLabel) anchor = detailLabel->frame().maxY();
    anchor = placeVoice(anchor);
    // The order matters: each step needs the bottom returned by the one before, and the strip
    // comes last because the head's height is read from it.
    placeStrip(placePictures(anchor));
    kit::Rect f = frame();
    f.height = bottomTagView->frame().maxY();
    setFrame(f);
    fillReadCount();
}

void DiscussDetailView::fillBody(double height) {
    const double W = kit::Screen::main().width;
    const DiscussDetailPost& p = *post_;
    if (height != 0) {
        if (webView) {
            webView->setFrame({0, kAvatarBottom + 16, W, height});
            // The host may have added the page already, or a pass may run again with a new height,
            // so it is added only when it is not in this head.
            if (webView->superview().get() != this) addSubview(webView);
        }
        return;
    }
    const bool notice = needDetail_;
    // A notice puts its title in the large label and its text in detailLabel below. Other posts
    // put their whole text in the large label.
    const std::string& shown = notice ? p.topic : p.content;
    kit::AttributedString text(shown, headBodyLook(16));
    text.lineSpacing = PostText::kLineSpacing;
    const std::size_t length = kit::text::utf16Length(shown);
    if (!notice) {
        for (const AsociateCarModel& mention : p.asoCars) {
            kit::TextAttributes look;
            look.color = kit::Color::rgb(255, 130, 0);
            look.backgroundColor = kit::Color::clear();
            text.addAttributes(mention.range, look);
        }
        if (p.topicID != 0 && shown.find('#') != std::string::npos) {
            // Greys the topic's opening plus two more units: an opening of 6 colours the first 8.
            // Lengths are counted in UTF-16 units, and a range that would run past the text is
            // skipped.
            const std::size_t opening = kit::text::utf16Length(DiscussPost::topicOpening(shown)) + 2;
            if (opening <= length) {
                kit::TextAttributes grey;
                grey.color = PostText::colorFromHexText(std::string("#999999"));
                text.addAttributes({0, opening}, grey);
            }
        }
    }
    content->setAttributedText(text);
    if (!notice) {
        std::weak_ptr<DiscussDetailView> weak = std::static_pointer_cast<DiscussDetailView>(shared_from_this());
        for (const AsociateCarModel& mention : p.asoCars) {
            // The range is copied into the tap handler because the handler outlives this loop and
            // post_ may be replaced before the tap. shouldInteractWithURL then looks the mention
            // up again by that range.
            const kit::TextRange range = mention.range;
            content->addHighlight(range, [weak, range] {
                if (auto self = weak.lock()) self->shouldInteractWithURL(range);
            });
        }
    }
    kit::Rect f = content->frame();
    // Empty text takes no height at all, not even the 5 points of slack. Text measuring 40 gives a
    // label 45 high, ending at 67 + 45 = 112.
    f.height = shown.empty() ? 0 : content->sizeThatFits({f.width, kit::TextMetrics::unlimited}).height + 5;
    content->setFrame(f);
    if (!notice) return;

    // Notice layout only. With the title ending at 112, the dividing line sits at 119 and the text
    // starts at 126.
    detailLabel = std::make_shared<kit::TextView>(kit::Rect(13, f.maxY() + 14, W - 26, 0));
    detailLabel->editable = false;
    detailLabel->scrollEnabled = false;
    detailLabel->font = kit::Font::system(14);
    detailLabel->textAlignment = kit::TextAlignment::Left;
    detailLabel->textColor = kit::Color::rgb(51, 51, 51);
    kit::AttributedString detail(p.content, headBodyLook(14));
    detail.lineSpacing = PostText::kLineSpacing;
    // Greys as many leading units as the title is long, capped by the text so that the range stays
    // inside it: a title of 10 over a text of 6 greys 6.
    const std::size_t grey = std::min(kit::text::utf16Length(p.topicTitle), kit::text::utf16Length(p.content));
    if (grey > 0) {
        kit::TextAttributes look;
        look.color = PostText::colorFromHexText(std::string("#999999"));
        detail.addAttributes({0, grey}, look);
    }
    detailLabel->setAttributedText(detail);
    kit::Rect d = detailLabel->frame();
    d.height = detailLabel->sizeThatFits({d.width, kit::TextMetrics::unlimited}).height;
    detailLabel->setFrame(d);
    auto line = std::make_shared<kit::View>(kit::Rect(13, f.maxY() + 7, W - 13, 0.5));
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    addSubview(detailLabel);
    addSubview(line);
    // Both views are recorded for removal by the next pass. A view added during a pass but left
    // out of this list would stay on screen.
    passViews_.push_back(detailLabel);
    passViews_.push_back(line);
}

void DiscussDetailView::fillHeaderLine() {
    const double W = kit::Screen::main().width;
    const DiscussDetailPost& p = *post_;
    carType->setText(p.carType);
    kit::Rect car = carType->frame();
    const double fitted = carType->sizeThatFits({kit::TextMetrics::unlimited, 21}).width;
    // The fitted width gets 15 extra but stops short of the right edge. On a screen 375 wide the
    // time ends at 125, so the limit is 222; a fitted 80 gives 95.
    car.width = std::min(W - timeDistance->frame().maxX() - 28, fitted + 15);
    carType->setFrame(car);
    timeDistance->setText(p.time);
    nickName->setText(p.nickname);
    kit::Rect name = nickName->frame();
    name.width = nickName->sizeThatFits({kit::TextMetrics::unlimited, 21}).width;
    nickName->setFrame(name);
    achiveIcon->setAchivementIcon(p.achiveIcon, p.achiveTitle);
    kit::Rect badge = achiveIcon->frame();
    // The achievement badge starts where the fitted name ends, so it must be placed after the
    // name's width is known.
    badge.x = name.maxX();
    achiveIcon->setFrame(badge);
}

double DiscussDetailView::placeVoice(double anchor) {
    const kit::Value& row = post_->dataSource;
    // A post without a clip hands the anchor on unchanged, so the pictures move up with no gap.
    if (!row.has("voice")) return anchor;
    const std::int64_t seconds = row["vlength"].intValue();
    // The bubble starts 6 below the anchor and is 27 high, so an anchor of 100 returns 133. A
    // negative width for odd lengths is raised to 0.
    playView_ = PlayVoiceBubble::initPlayVoiceViewWithFrame(
        {13, anchor + 6, std::max(0.0, PlayVoiceBubble::playOnlyWidth(seconds)), 27});
    playView_->setPlayVoiceTime(seconds);
    std::weak_ptr<DiscussDetailView> weak = std::static_pointer_cast<DiscussDetailView>(shared_from_this());
    // The address is copied into the handler, so the bubble does not depend on the post that was
    // current when it was made.
    playView_->eventType = [weak, url = row["voice"].stringValue()](std::int64_t event) {
        auto self = weak.lock();
        if (self && event == PlayVoiceBubble::kPlay) self->playVoiceWithUrl(url);
    };
    addSubview(playView_);
    passViews_.push_back(playView_);
    return playView_->frame().maxY();
}

double DiscussDetailView::placePictures(double anchor) {
    const double W = kit::Screen::main().width;
    const DiscussDetailPost& p = *post_;
    // Two columns with 13 at each edge and 10 between. At width 375 a side is 169.5, and the
    // columns start at 13 and 192.5.
    const double side = (W - 36) / 2;
    const std::size_t n = p.midImages.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto picture = DiscussImageView::initWithFrame(
            {13 + double(i % 2) * (side + 10), anchor + 10 + double(i / 2) * (side + 14), side, side}, true);
        picture->urls = p.midImages;
        picture->originUrls = p.originImages;
        // The list of originals may be shorter than the list of medium pictures; those without a
        // partner get an empty address.
        picture->originUrl = i < p.originImages.size() ? p.originImages[i] : std::string();
        picture->index = int(i);
        picture->setUrl(p.midImages[i]);
        addSubview(picture);
        passViews_.push_back(picture);
    }
    // Rows are rounded up: 3 pictures make 2 rows, so at width 375 the result is anchor + 10 + 2 ×
    // 183.5 = anchor + 377. With no pictures it is anchor + 10, which leaves a gap above the
    // strip.
    return anchor + 10 + (side + 14) * double((n + 1) / 2);
}

void DiscussDetailView::placeStrip(double top) {
    const double W = kit::Screen::main().width;
    // Either mark hides the boards: needDetail_ from setData, or isNoticePost set by the host.
    const bool shown = !needDetail_ && !isNoticePost;
    if (shown) {
        std::weak_ptr<DiscussDetailView> weak = std::static_pointer_cast<DiscussDetailView>(shared_from_this());
        TagStrip::fill(*bottomTagView, post_->postTags, [weak](int viewTag) {
            if (auto self = weak.lock()) self->tagSelect(viewTag);
        });
    }
    // A hidden strip still gets its place with height 0, because setContentHeight takes the head's
    // height from its bottom edge.
    bottomTagView->setFrame({0, top, W, shown && !post_->postTags.empty() ? kStripHeight : 0.0});
}

void DiscussDetailView::fillReadCount() {
    readBtn->hidden = !CommonConfig::showPostReadCount();
    if (!readBtn->hidden) readBtn->number->setText(PostText::abbreviatedCount(post_->readCount));
}

void DiscussDetailView::tagSelect(int viewTag) {
    // Rejected before the subtraction: a tag below kFirstTag would turn into a huge unsigned
    // index. The tag kFirstTag + 2 means the third board.
    if (!post_ || viewTag < TagStrip::kFirstTag) return;
    const std::size_t at = std::size_t(viewTag - TagStrip::kFirstTag);
    // The post may have changed since the strip was filled, so the index is checked against the
    // boards it has now.
    if (at >= post_->postTags.size()) return;
    const PostTag& tag = post_->postTags[at];
    if (auto d = delegate.lock()) d->selectTag(tag.tagID, tag.tagName);
}

bool DiscussDetailView::shouldInteractWithURL(const kit::TextRange& range) {
    if (!post_) return false;
    for (const AsociateCarModel& mention : post_->asoCars) {
        // Start and length must both match the tapped range. The search stops at the first match,
        // so one tap reports one car.
        if (mention.range.location == range.location && mention.range.length == range.length) {
            sendCar(mention);
            break;
        }
    }
    return false;
}

void DiscussDetailView::sendCar(const AsociateCarModel& mention) {
    if (auto d = delegate.lock()) d->selectAsociateCarID(mention.carID, mention.nameIn(post_->content), mention.carType);
}

void DiscussDetailView::playVoiceWithUrl(const std::string& url) {
    std::weak_ptr<DiscussDetailView> weak = std::static_pointer_cast<DiscussDetailView>(shared_from_this());
    // The player gets a way to find the bubble rather than the bubble itself, since a layout pass
    // during playback may replace playView_. It gets null once the head is gone.
    recordTool_ = PlayVoiceBubble::playClip(url, [weak]() -> PlayVoiceBubble* {
        auto head = weak.lock();
        return head ? head->playView_.get() : nullptr;
    });
}

void DiscussDetailView::stopNetWorkVocie() {
    if (recordTool_) recordTool_->stopNetPlayVoice();
}

void DiscussDetailView::startAnimating() {
    if (playView_) playView_->startAnimating();
}

void DiscussDetailView::stopAnimating() {
    if (playView_) playView_->stopAnimating();
}

}  // namespace client
