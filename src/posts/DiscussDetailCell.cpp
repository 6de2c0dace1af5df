/*
 * Lays out, fills and runs the floor form of the cell, and holds the pieces the article form
 * shares. The constructor builds the lasting views once through mainLayout; each setPost then
 * computes a Stack and places text, clip, pictures, quote and bottom bar from it. Hosts reach the
 * same stack through rowHeight, so measuring and drawing must use equal widths, fonts and spacing.
 * Views that vary with the post are removed and rebuilt on each fill. Taps come back through
 * closures to dianzan, shouldInteractWithURL and playVoiceWithUrl, which pass results to the
 * request, the like record or the delegate.
 */
#include "src/posts/DiscussDetailCell.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/TextMetrics.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/posts/PostText.h"
#include "src/session/RankingFile.h"
#include "src/ui/DiscussImageView.h"

namespace client {

namespace {

// Used both to measure and to draw. The article form draws with PostText::kLineSpacing but
// measures through fittingHeight, so the two constants have to agree or its text will not fit its
// frame.
constexpr double kLineSpacing = 6;

bool hasCarText(const DiscussCommentPost& p) { return !p.carType.empty(); }

}  // namespace

// Works without a view, so hosts can size a row before any cell exists. The font and spacing here
// must match those given to the labels.
double DiscussDetailCell::fittingHeight(const std::string& text, double width) {
    return kit::TextMetrics::layout(text, kit::Font::system(15), width, kit::TextMetrics::Wrap::Word, 0, kLineSpacing)
        .size.height;
}

// Works from top to bottom with m as the running lower edge: text, then clip, then pictures, quote
// and bar. It reads only the post and the screen width, so equal input gives equal rows.
DiscussDetailCell::Stack DiscussDetailCell::stack(const DiscussCommentPost& p) {
    const double W = kit::Screen::main().width;
    Stack s;
    s.textTop = hasCarText(p) ? 67 : 52;
    s.textHeight = p.content.empty() ? 0 : fittingHeight(p.content, W - 74) + 5;
    double m = s.textTop + s.textHeight;
    if (p.dataSource.has("voice")) {
        // The bubble's width follows the clip's length, and max keeps a negative result from
        // making a reversed frame. The 14-point gap is added only when there is text above to part
        // it from.
        const double width = PlayVoiceBubble::playOnlyWidth(p.dataSource["vlength"].intValue());
        s.voice = {61, p.content.empty() ? m : m + 14, std::max(0.0, width), 27};
        m = s.voice.maxY();
    }
    const std::size_t n = p.midImages.size();
    s.pictureSide = (W - 86) / 2;
    // Integer division rounds up to whole rows: 3 pictures give (3 + 1) / 2 = 2.
    const double rows = double((n + 1) / 2);
    // Each row carries the 10 points above it, and the last 10 lie under the block. At a width of
    // 375 the side is 144.5, so 3 pictures take 289 + 20 + 10 = 319.
    s.pictureBlock = n == 0 ? 0 : s.pictureSide * rows + 10 * rows + 10;
    if (!p.responseString.empty() || p.hasVoice) {
        s.quoteLabelHeight = fittingHeight(p.responseString, W - 96);
        // Without pictures the label gets 10 points above and below. With them, the extra holds
        // one row of thumbnails: at a width of 375, 72.25 + 25 covers the 10-point margins, a
        // 10-point gap and a 67.25-point side.
        double h = p.qImages.empty() ? s.quoteLabelHeight + 20 : s.quoteLabelHeight + (W - 86) / 4 + 25;
        // Evens out short boxes: a label 18 high would give 38 and one 25 high 45, and both become
        // 40.
        if (h > 30 && h < 48) h = 40;
        // pictureBlock already ends in a 10-point gap, so the gap is added here only when there
        // are no pictures.
        s.quoteBox = {61, n > 0 ? m + s.pictureBlock : m + 10, W - 74, h};
    }
    // A voice mark alone places the bar as if there were no quote.
    s.barTop = p.responseString.empty() ? m + s.pictureBlock + 10 : s.quoteBox.maxY() + 10;
    s.contentBottom = m;
    return s;
}

DiscussDetailCell::DiscussDetailCell(kit::TableViewCellStyle, std::string reuseIdentifier)
    : TopicCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    contentView()->setClipsToBounds(true);
    mainLayout();
}

// Runs once per cell, from the constructor. Heights and tops that depend on the content are
// placeholders until setPost or setNewsPost sets the frames.
void DiscussDetailCell::mainLayout() {
    const double W = kit::Screen::main().width;
    const auto& cv = contentView();
    photoImage = std::make_shared<UserImageView>(kit::Rect(13, 16, 32, 32));
    nickName = std::make_shared<kit::Label>(kit::Rect(61, 10, 80, 20));
    nickName->font = kit::Font::system(15);
    nickName->textColor = kit::Color::rgb(4, 19, 27);
    achiveIcon = std::make_shared<AchiveIconView>(kit::Rect(0, 10, 80, 18));
    carType = std::make_shared<kit::Label>(kit::Rect(13, 30, W - 100, 20));
    carType->font = kit::Font::system(13);
    carType->textColor = kit::Color::rgb(255, 130, 0);
    // Both forms hide an absent car type by giving this label zero height, which works only while
    // it clips its text.
    carType->setClipsToBounds(true);
    numberLabel = std::make_shared<kit::Label>(kit::Rect(W - 73, 10, 60, 20));
    numberLabel->font = kit::Font::system(14);
    numberLabel->textColor = kit::Color::lightGray();
    numberLabel->textAlignment = kit::TextAlignment::Right;
    contentLabel = std::make_shared<CopyLabel>(kit::Rect(61, 60, W - 74, 60));
    contentLabel->numberOfLines = 0;
    bottomView = std::make_shared<kit::View>(kit::Rect(61, 0, W - 74, 30));
    timeDistance = std::make_shared<kit::Label>(kit::Rect(0, 0, 60, 20));
    timeDistance->font = kit::Font::system(12);
    timeDistance->textColor = PostText::colorFromHexText(std::string("#a8a8a8"));
    const double barWidth = W - 74;
    commentBtn = std::make_shared<ZanButton>(kit::Rect(barWidth - 45, 0, 45, 20), 2, false);
    commentBtn->zanImage->setFrame({0, 5, 14, 13.5});
    commentBtn->zanImage->image = kit::Image::named("di_commet_normal");
    commentBtn->number->setFrame({20, 0, 25, 20});
    commentBtn->number->font = kit::Font::system(12);
    commentBtn->number->textColor = kit::Color::lightGray();
    commentBtn->number->setText("回复");
    // The like button ends 5 points before the reply button: in a bar 301 wide it spans 206 to
    // 251, and the reply starts at 256.
    zanBtn = std::make_shared<ZanButton>(kit::Rect(barWidth - 45 - 50, 0, 45, 20), 2, true);
    zanBtn->zanImage->setFrame({0, 2.5, 15, 14});
    zanBtn->zanImage->image = kit::Image::named("di_favourite_normal");
    zanBtn->number->setFrame({20, 0, 25, 20});
    zanBtn->number->font = kit::Font::system(13);
    zanBtn->number->textColor = kit::Color::lightGray();
    // An abbreviated count ("1.2k", "3.4w") is wider than its 25 points: it shrinks to fit.
    zanBtn->number->adjustsFontSizeToFitWidth = true;
    zanBtn->number->minimumScaleFactor = 0.7;
    // The cell owns the button, so a plain this is enough here. dianzan picks the form at tap
    // time, which lets one target serve both.
    zanBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { dianzan(); });
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{timeDistance, commentBtn, zanBtn}) {
        bottomView->addSubview(v);
    }
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             photoImage, nickName, achiveIcon, carType, numberLabel, contentLabel, bottomView}) {
        cv->addSubview(v);
    }
}

void DiscussDetailCell::setPost(std::shared_ptr<DiscussCommentPost> post) {
    post_ = std::move(post);
    // With a null post the views keep their last contents, while dianzan and shouldInteractWithURL
    // find no post to act on.
    if (!post_) return;
    const DiscussCommentPost& p = *post_;
    const double W = kit::Screen::main().width;
    const Stack s = stack(p);
    const bool car = hasCarText(p);

    // Every part below is set or cleared even when the post lacks it, because a reused cell still
    // carries the previous floor.
    PostText::showAvatar(*photoImage, p);
    carType->setText(p.carType);
    carType->setFrame(car ? kit::Rect(61, 35, W - 120, 20) : kit::Rect(61, 35, 100, 0));
    numberLabel->setText(kit::text::format("%d楼", p.index));

    kit::TextAttributes base;
    base.font = kit::Font::system(15);
    base.color = kit::Color::rgb(51, 51, 51);
    kit::AttributedString text(p.content, base);
    text.lineSpacing = kLineSpacing;
    // The closures below are stored in views this cell owns; a strong pointer in them would form a
    // cycle and keep the cell alive.
    std::weak_ptr<DiscussDetailCell> weak = std::static_pointer_cast<DiscussDetailCell>(shared_from_this());
    for (const AsociateCarModel& mention : p.asoCars) {
        kit::TextAttributes look;
        look.color = kit::Color::rgb(255, 130, 0);
        look.backgroundColor = kit::Color::clear();
        text.addAttributes(mention.range, look);
    }
    contentLabel->setAttributedText(text);
    // A second pass, since colours belong to the string, which had to be complete before it was
    // set, while tap ranges belong to the label. Each closure carries its range, by which
    // shouldInteractWithURL finds the mention again.
    for (const AsociateCarModel& mention : p.asoCars) {
        const kit::TextRange range = mention.range;
        contentLabel->addHighlight(range, [weak, range] {
            if (auto self = weak.lock()) self->shouldInteractWithURL(range);
        });
    }
    contentLabel->setFrame({61, s.textTop, W - 74, s.textHeight});

    // Without this a reused cell would show the old bubble as well as the new one.
    if (playView) playView->removeFromSuperview();
    if (p.dataSource.has("voice")) {
        playView = PlayVoiceBubble::initPlayVoiceViewWithFrame(s.voice);
        playView->setPlayVoiceTime(p.dataSource["vlength"].intValue());
        // The address is copied into the closure, so the bubble plays its own clip without looking
        // at post_.
        playView->eventType = [weak, url = p.dataSource["voice"].stringValue()](std::int64_t event) {
            auto self = weak.lock();
            if (self && event == PlayVoiceBubble::kPlay) self->playVoiceWithUrl(url);
        };
        contentView()->addSubview(playView);
    }
    fillPictures(p, s);
    fillQuote(p, s);

    timeDistance->setText(p.time);
    fillWriter(p.nickname, p.achiveIcon, p.achiveTitle, car, 18);
    kit::Rect bar = bottomView->frame();
    bar.y = s.barTop;
    bottomView->setFrame(bar);
    zanBtn->number->setText(PostText::abbreviatedCount(p.favourites));
}

// Places the name, then the badge 4 points after it. With a car type both move up to leave room
// for that line; without one, each form passes its own top for the badge.
void DiscussDetailCell::fillWriter(const std::string& nickname, const std::string& icon, const std::string& title,
                                   bool car, double badgeTopWithoutCar) {
    const double W = kit::Screen::main().width;
    nickName->setText(nickname);
    nickName->numberOfLines = 0;
    // Caps a long name and keeps more room when a badge title follows: at a width of 375 the limit
    // is 255 without a title and 175 with one.
    const double widest = title.empty() ? W - 120 : W - 200;
    const double nameWidth = std::min(widest, nickName->sizeThatFits({kit::TextMetrics::unlimited, 21}).width);
    nickName->setFrame({61, car ? 10.0 : 15.0, nameWidth, 21});
    achiveIcon->setAchivementIcon(icon, title);
    achiveIcon->setFrame({nickName->frame().maxX() + 4, car ? 13.0 : badgeTopWithoutCar, nameWidth, 18});
}

// Rebuilds the grid under contentBottom. Only direct children of the content view are cleared
// here; quoted thumbnails sit inside lineView and leave with it in fillQuote.
void DiscussDetailCell::fillPictures(const DiscussCommentPost& p, const Stack& s) {
    // Over a copy: removing from the list being walked would skip every
    // other picture of a reused cell.
    for (const auto& child : std::vector<std::shared_ptr<kit::View>>(contentView()->subviews())) {
        if (std::dynamic_pointer_cast<DiscussImageView>(child)) child->removeFromSuperview();
    }
    const double top = s.contentBottom;
    for (std::size_t i = 0; i < p.midImages.size(); ++i) {
        const double side = s.pictureSide;
        // The remainder picks the column and the quotient the row. With a side of 144.5, picture 3
        // stands at x = 61 + 154.5 = 215.5 and 164.5 below top. These 10-point gaps must match
        // those counted in pictureBlock.
        auto picture = DiscussImageView::initWithFrame(
            {61 + double(i % 2) * (side + 10), top + 10 + double(i / 2) * (side + 10), side, side}, true);
        // Every picture gets the full lists plus its own index, not just its own address.
        picture->urls = p.midImages;
        picture->originUrls = p.originImages;
        picture->originUrl = p.originImages[i];
        picture->index = int(i);
        picture->setUrl(p.midImages[i]);
        contentView()->addSubview(picture);
    }
}

// The box is made afresh for each post. Removing the old one takes its label, thumbnails and voice
// mark off the screen together, as they are its subviews.
void DiscussDetailCell::fillQuote(const DiscussCommentPost& p, const Stack& s) {
    if (lineView) lineView->removeFromSuperview();
    lineView = nullptr;
    // stack leaves quoteBox empty when there is neither quoted text nor a voice mark.
    if (s.quoteBox.isEmpty()) {
        if (responseLabel) responseLabel->hidden = true;
        return;
    }
    const double W = kit::Screen::main().width;
    lineView = std::make_shared<kit::View>(s.quoteBox);
    lineView->layer().borderWidth = 0.5;
    lineView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    lineView->layer().cornerRadius = 4;
    lineView->backgroundColor = kit::Color::rgb(245, 245, 245);
    contentView()->addSubview(lineView);
    // Coordinates are inside the box from here on. The width has to stay W - 96, at which stack
    // measured quoteLabelHeight.
    responseLabel = std::make_shared<kit::Label>(kit::Rect(12, 10, W - 96, s.quoteLabelHeight));
    responseLabel->font = kit::Font::system(15);
    responseLabel->textColor = kit::Color::rgb(51, 51, 51);
    responseLabel->numberOfLines = 0;
    kit::TextAttributes look;
    look.font = kit::Font::system(15);
    look.color = kit::Color::rgb(51, 51, 51);
    kit::AttributedString quote(p.responseString, look);
    quote.lineSpacing = kLineSpacing;
    responseLabel->setAttributedText(quote);
    lineView->addSubview(responseLabel);
    const double q = (W - 86) / 4;
    // Stops at the shorter list, since the box's height was chosen from qImages but the thumbnails
    // load from qMidImages.
    for (std::size_t i = 0; i < p.qImages.size() && i < p.qMidImages.size(); ++i) {
        auto picture = DiscussImageView::initWithFrame(
            {8.33 + double(i % 4) * q, responseLabel->frame().maxY() + 10, q - 5, q - 5}, true);
        picture->urls = p.qMidImages;
        picture->originUrls = p.qOriginImages;
        picture->originUrl = p.qOriginImages[i];
        picture->index = int(i);
        picture->setUrl(p.qMidImages[i]);
        lineView->addSubview(picture);
    }
    if (p.hasVoice) {
        // Sits in the box's top right corner, 19 points square.
        voiceReply = std::make_shared<kit::ImageView>(kit::Rect(s.quoteBox.width - 19, 0, 19, 19));
        voiceReply->image = kit::Image::named("di_comment_voice");
        lineView->addSubview(voiceReply);
    } else if (voiceReply) {
        voiceReply->hidden = true;
    }
}

// Entry point for a tap on the like button. An article comment goes first and takes its own path;
// a cell with neither model does nothing.
void DiscussDetailCell::dianzan() {
    if (newsPost_) return likeArticleComment();
    if (!post_) return;
    // The like shows at once and stays for this visit whatever the answer;
    // only an accepted one is kept in the like record.
    zanBtn->dianzan();
    // Keeps a second tap from sending the same like again.
    zanBtn->userInteractionEnabled = false;
    zanBtn->number->textColor = kit::Color::rgb(255, 55, 55);
    // Widened before adding, so the largest int cannot overflow. The post's own count is left as
    // it was; only the label shows one more.
    zanBtn->number->setText(PostText::abbreviatedCount(std::int64_t(post_->favourites) + 1));
    // Copied so the callback needs neither the cell nor the post: an accepted like is recorded
    // even if the cell has since been refilled or released.
    const int pid = post_->postID;
    const int index = post_->index;
    WebService::postCommentAppreciateWithpostID(
        pid, index, post_->uid,
        [pid, index](kit::Value reply, kit::Value) {
            // A server error (-1, -2) reaches here too: only an accepted like counts.
            if (reply["result"]["status"].intValue() != 1) return;
            RankingFile::zanPostsWithPostID(kit::text::format("%d", pid), index);
        },
        [](const kit::HttpError&) {});
}

// Both location and length must match, and the first match wins. The result is false even after a
// match; the delegate call is the only effect.
bool DiscussDetailCell::shouldInteractWithURL(const kit::TextRange& range) {
    if (!post_) return false;
    for (const AsociateCarModel& mention : post_->asoCars) {
        if (mention.range.location != range.location || mention.range.length != range.length) continue;
        if (auto d = delegate.lock()) d->selectAsociateCarID(mention.carID, mention.nameIn(post_->content), mention.carType);
        break;
    }
    return false;
}

void DiscussDetailCell::playVoiceWithUrl(const std::string& url) {
    std::weak_ptr<DiscussDetailCell> weak = std::static_pointer_cast<DiscussDetailCell>(shared_from_this());
    // playClip gets a way to look up the bubble rather than the bubble itself, because setPost may
    // replace playView in the meantime. Once the cell is gone the lookup gives null.
    recordTool = PlayVoiceBubble::playClip(url, [weak]() -> PlayVoiceBubble* {
        auto cell = weak.lock();
        return cell ? cell->playView.get() : nullptr;
    });
    // The delegate receives the recorder that this cell also keeps in recordTool.
    if (auto d = delegate.lock()) d->getCurrentVoiceView(recordTool);
}

// playView stays null until the cell first shows a floor with a clip, so hosts may call this and
// stopAnimating on any cell.
void DiscussDetailCell::startAnimating() {
    if (playView) playView->startAnimating();
}

void DiscussDetailCell::stopAnimating() {
    if (playView) playView->stopAnimating();
}

}  // namespace client
