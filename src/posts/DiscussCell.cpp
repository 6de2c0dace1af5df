/*
 * Builds a list row for a post and refills it whenever the row is reused. The constructor makes
 * the fixed views once; setPost then works downwards through author line, text, counts, voice
 * clip, pictures or cover, and boards. A running y carries the bottom edge from one part to the
 * next, so the order of those calls is part of the layout. isTopic has to be set before setPost,
 * since the text, the counts and the tag row read it. Taps and playback leave through the weak
 * delegate, and the callbacks hold the cell weakly.
 */
#include "src/posts/DiscussCell.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/media/ZHRecordTool.h"
#include "src/posts/PostText.h"
#include "src/posts/TagStrip.h"
#include "src/session/CommonConfig.h"
#include "src/ui/DiscussImageView.h"

namespace client {

namespace {

// Parsed once and shared; fillAuthor returns to it when a reused cell's next post is not from a
// car friend.
const kit::Color kGreyText = PostText::colorFromHexText(std::string("#a8a8a8"));

std::shared_ptr<ZanButton> countButton(const kit::Rect& frame, const kit::Rect& iconFrame, const char* icon) {
    auto b = std::make_shared<ZanButton>(frame, 2, false);
    b->userInteractionEnabled = false;
    b->zanImage->setFrame(iconFrame);
    b->zanImage->image = kit::Image::named(icon);
    b->number->setFrame({20, 0, 30, 20});
    b->number->font = kit::Font::system(13);
    b->number->textColor = kit::Color::lightGray();
    return b;
}

}  // namespace

DiscussCell::DiscussCell(kit::TableViewCellStyle, std::string reuseIdentifier)
    : DiscussCell(OwnLayout{}, std::move(reuseIdentifier)) {
    layout();
}

// Leaves the views of layout() unmade. A subclass that comes in this way has to create the views a
// fill helper touches before it calls that helper, because the helpers use them without a null
// check.
DiscussCell::DiscussCell(OwnLayout, std::string reuseIdentifier)
    : TopicCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
}

void DiscussCell::layout() {
    const double W = kit::Screen::main().width;
    const auto& cv = contentView();
    photoImage = std::make_shared<UserImageView>(kit::Rect(13, 14, 32, 32));
    nickName = std::make_shared<kit::Label>(kit::Rect(57, 10, W - 24 - 50 - 45, 20));
    nickName->font = kit::Font::system(14.5);
    nickName->textColor = PostText::colorFromHexText(std::string("#333333"));
    achiveIcon = std::make_shared<AchiveIconView>(kit::Rect(0, 12, 80, 18));
    timeDistance = std::make_shared<kit::Label>(kit::Rect(57, 31, 55, 20));
    timeDistance->font = kit::Font::system(12);
    timeDistance->textColor = kGreyText;
    carType = std::make_shared<kit::Label>(kit::Rect(57 + 55 + 5, 31, 60, 20));
    carType->font = kit::Font::system(12);
    carType->textColor = kGreyText;
    carType->setText("未公开");
    commentBtn = countButton({W - 55, 30, 50, 20}, {0, 5, 14, 13.5}, "di_commet_normal");
    hotBtn = countButton({W - 110, 30, 50, 20}, {0, 3.5, 12, 14}, "di_topic_hot");
    hotBtn->hidden = true;
    // Takes the same place as hotBtn. Once a post is set the two are not shown together:
    // fillCounts hides this one in a topic list, and fillTags shows hotBtn there and nowhere else.
    viewBtn = countButton({W - 110, 30, 50, 20}, {0, 5, 17, 11}, "di_view");
    goodPost = std::make_shared<kit::ImageView>(kit::Rect(W - 53, 0, 53, 33));
    goodPost->image = kit::Image::named("di_discussion_ic_niubility");
    goodPost->hidden = true;
    topicLabel = std::make_shared<kit::Label>(kit::Rect(13, 62, W - 26, 20));
    topicLabel->font = kit::Font::boldSystem(16);
    topicLabel->textColor = kit::Color::rgb(51, 51, 51);
    content = std::make_shared<kit::Label>(kit::Rect(13, 92, W - 26, 40));
    content->font = kit::Font::system(16);
    content->textColor = kit::Color::rgb(51, 51, 51);
    content->numberOfLines = 0;
    imageAreaView = std::make_shared<kit::View>(kit::Rect(0, 0, W, 30));
    tagView = std::make_shared<kit::View>(kit::Rect(0, 0, W, 36));
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             photoImage, nickName, achiveIcon, timeDistance, carType, commentBtn, hotBtn, viewBtn, goodPost,
             topicLabel, content, imageAreaView, tagView}) {
        cv->addSubview(v);
    }
}

const std::shared_ptr<kit::ImageView>& DiscussCell::topPost() {
    // Reading this creates the mark, and adds it to the cell itself rather than to contentView.
    // Ask hasTopPost() first where the mark need not exist.
    if (!topPost_) {
        topPost_ = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 40, 14));
        topPost_->image = kit::Image::named("di_topic_top");
        addSubview(topPost_);
    }
    return topPost_;
}

void DiscussCell::setPost(std::shared_ptr<DiscussPost> post) {
    post_ = std::move(post);
    // A null post is stored and the views stay as they were; tagSelect then ignores taps because
    // post_ is null.
    if (!post_) return;
    const DiscussPost& p = *post_;
    const double W = kit::Screen::main().width;
    fillAuthor(p);
    // A web post puts its title between avatar and text: the title ends at 62 + 20 = 82, so the
    // text starts at 92. Without a title the text starts 16 below the avatar, at 46 + 16 = 62.
    if (p.displayType == 1) {
        topicLabel->hidden = false;
        topicLabel->setText(p.topic);
        content->setFrame({13, topicLabel->frame().maxY() + 10, W - 26, 40});
    } else {
        topicLabel->hidden = true;
        content->setFrame({13, photoImage->frame().maxY() + 16, W - 26, 40});
    }
    // The label has to be in place first: fillContent keeps its x, y and width and sets the
    // height, and y below is read from the result.
    fillContent(p, 16);
    fillCounts(p);
    double y = content->frame().maxY();
    // Moves y to the bubble's bottom when there is a clip, so the pictures start under it;
    // otherwise y stays at the text's bottom.
    placeVoice(p, y);
    fillPictures(p, y);
    fillTags(p);
}

void DiscussCell::fillAuthor(const DiscussPost& p) {
    photoImage->idImageView->hidden = false;
    PostText::showAvatar(*photoImage, p);
    carType->textColor = p.isCarfriend ? kit::Color::rgb(255, 130, 0) : kGreyText;
    goodPost->hidden = !p.isGoodPost;
    nickName->setText(p.nickname);
    // The label shrinks or grows to the name's own width so the badge can follow 4 points behind
    // it: a name 60 wide ends at 57 + 60 = 117 and puts the badge at 121.
    kit::Rect f = nickName->frame();
    f.width = nickName->sizeThatFits({kit::TextMetrics::unlimited, f.height}).width;
    nickName->setFrame(f);
    achiveIcon->setAchivementIcon(p.achiveIcon, p.achiveTitle);
    kit::Rect a = achiveIcon->frame();
    a.x = f.maxX() + 4;
    achiveIcon->setFrame(a);
}

void DiscussCell::fillContent(const DiscussPost& p, double fontSize) {
    content->setAttributedText(PostText::content(p, isTopic, fontSize));
    const bool web = p.displayType == 1;
    // Two lines under a web post's title, three otherwise; the same flag and font size go into the
    // height, so the two have to change together.
    content->numberOfLines = web ? 2 : 3;
    kit::Rect f = content->frame();
    f.height = PostText::contentHeight(p.content, web, f.width, fontSize);
    content->setFrame(f);
}

void DiscussCell::fillCounts(const DiscussPost& p) {
    const bool readCounts = CommonConfig::showPostReadCount();
    // The car name may fill the room between the age and the first count on its right. On a screen
    // 375 wide that count starts at 265 with read counts or in a topic list, which leaves 265 -
    // 112 - 28 = 125; otherwise it starts at 320 and leaves 180.
    const double timeRight = timeDistance->frame().maxX();
    const double limit = (readCounts || isTopic) ? viewBtn->frame().x : commentBtn->frame().x;
    carType->setText(p.carType);
    kit::Rect c = carType->frame();
    c.width = std::min(limit - timeRight - 28,
                       carType->sizeThatFits({kit::TextMetrics::unlimited, c.height}).width + 15);
    carType->setFrame(c);
    timeDistance->setText(p.time);
    commentBtn->number->setText(PostText::abbreviatedCount(p.comments));
    viewBtn->number->setText(PostText::abbreviatedCount(p.readCount));
    viewBtn->hidden = !(readCounts && !isTopic);
}

void DiscussCell::placeVoice(const DiscussPost& p, double& y) {
    // The old bubble goes before the check for a clip, so a reused cell whose new post has no
    // voice keeps none from the last one.
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    if (!p.dataSource.has("voice")) return;
    const double width = PlayVoiceBubble::playOnlyWidth(p.dataSource["vlength"].intValue());
    playView = PlayVoiceBubble::initPlayVoiceViewWithFrame({12, y + 6, std::max(0.0, width), 27});
    playView->setPlayVoiceTime(p.voiceLength);
    // The cell owns the bubble and the bubble owns this callback, so a strong pointer here would
    // keep the cell alive for good. It also means the cell must already be held by a shared_ptr.
    std::weak_ptr<DiscussCell> weak = std::static_pointer_cast<DiscussCell>(shared_from_this());
    playView->eventType = [weak, url = p.voice](std::int64_t event) {
        auto self = weak.lock();
        if (self && event == PlayVoiceBubble::kPlay) self->playVoiceWithUrl(url);
    };
    contentView()->addSubview(playView);
    y = playView->frame().maxY();
}

void DiscussCell::fillCover(const std::shared_ptr<kit::View>& box, const DiscussPost& p) {
    box->removeAllSubviews();
    const kit::Size boxSize = box->bounds().size();
    auto cover = std::make_shared<kit::ImageView>(kit::Rect({0, 0}, boxSize));
    box->addSubview(cover);
    // The row may be refilled while the picture loads, which removes this view; the weak pointer
    // then makes the late answer do nothing.
    std::weak_ptr<kit::ImageView> weakCover = cover;
    kit::ImageLoader::shared().setImage(cover, p.coverUrl, nullptr, [weakCover, boxSize](const kit::ImageLoadResult& r) {
        auto c = weakCover.lock();
        if (!c || !r.ok()) return;
        // The picture is as wide as the box and keeps its shape, then is centred. In a box 349 by
        // 145 an image of 698 by 400 becomes 349 by 200, and what sticks out above and below is
        // cut by the clipping box.
        const kit::Size fit = getFitSize(*r.image, boxSize);
        c->setFrame({0, 0, fit.width, fit.height});
        c->setCenter({boxSize.width / 2, boxSize.height / 2});
    });
    auto mark = [&](const char* name, double x) {
        auto icon = std::make_shared<kit::ImageView>(kit::Rect(x, 10, 25, 25));
        icon->image = kit::Image::named(name, {25, 25});
        box->addSubview(icon);
    };
    // Type 1 gets the image mark, type 2 the video mark, and type 3 both, with the image mark
    // moved 30 further left so they stand side by side.
    if (p.htmlContentType >= 2) mark("di_html_post_video", boxSize.width - 30);
    if (p.htmlContentType == 1) mark("di_html_post_image", boxSize.width - 30);
    if (p.htmlContentType == 3) mark("di_html_post_image", boxSize.width - 60);
}

void DiscussCell::fillPictures(const DiscussPost& p, double y) {
    const double W = kit::Screen::main().width;
    imageAreaView->removeAllSubviews();
    imageAreaView->hidden = p.images.empty() && p.displayType != 1;
    if (p.displayType == 1) {
        // The height keeps the proportion 375 to 145, so a screen 750 wide gives 290.
        const double h = W * 145 / 375;
        imageAreaView->setFrame({0, y + 10, W, h});
        auto box = std::make_shared<kit::ImageView>(kit::Rect(13, 0, W - 26, h));
        box->image = kit::Image::named("co_carInfo_default");
        box->setClipsToBounds(true);
        imageAreaView->addSubview(box);
        fillCover(box, p);
    } else if (!p.images.empty()) {
        const bool single = p.images.size() == 1;
        // Four squares fill a row: 56 is the two margins of 13 plus three gaps of 10, so a width
        // of 375 gives (375 - 56) / 4 = 79.75. A single picture is shown larger, 190 by 143.
        const double s = single ? 143 : (W - 56) / 4;
        imageAreaView->setFrame({0, y + 10, W, s});
        for (std::size_t n = 0; n < p.images.size(); ++n) {
            auto picture = DiscussImageView::initWithFrame({13 + double(n) * (s + 10), 0, single ? 190 : s, s});
            picture->index = int(n);
            picture->urls = p.images;
            picture->originUrls = p.originImages;
            picture->setUrl(p.images[n]);
            imageAreaView->addSubview(picture);
        }
    }
    // Where the tag row starts.
    const bool underPictures = (!p.images.empty() && !isTopic) || p.displayType != 0;
    const double bottom = underPictures ? imageAreaView->frame().maxY() : y;
    // Without boards the row has no height but still sits 14 below the content.
    tagView->setFrame({0, bottom + 14, W, p.postTags.empty() ? 0.0 : 36.0});
}

void DiscussCell::fillTags(const DiscussPost& p) {
    tagView->removeAllSubviews();
    // A topic list shows the heat count and leaves the tag row empty, since the strip was cleared
    // above.
    if (isTopic) {
        hotBtn->hidden = false;
        hotBtn->number->setText(PostText::abbreviatedCount(p.hotNum));
        return;
    }
    hotBtn->hidden = true;
    std::weak_ptr<DiscussCell> weak = std::static_pointer_cast<DiscussCell>(shared_from_this());
    TagStrip::fill(*tagView, p.postTags, [weak](int viewTag) {
        if (auto self = weak.lock()) self->tagSelect(viewTag);
    });
}

void DiscussCell::tagSelect(int viewTag) {
    // View tags start at 100, so 100 is the first board and 102 the third. The range is checked
    // against the current post, as the tap arrives with nothing but a number.
    if (!post_ || viewTag < 100 || std::size_t(viewTag - 100) >= post_->postTags.size()) return;
    const PostTag& tag = post_->postTags[std::size_t(viewTag - 100)];
    if (auto d = delegate.lock()) d->selectTag(tag.tagID, tag.tagName);
}

void DiscussCell::playVoiceWithUrl(const std::string& url) {
    // The delegate hears of the start before the new clip is opened, and receives the player once
    // playClip has returned it.
    if (auto d = delegate.lock(); d && playView) d->voiceBubbleDidStartPlaying(*playView);
    std::weak_ptr<DiscussCell> weak = std::static_pointer_cast<DiscussCell>(shared_from_this());
    // The bubble is looked up anew each time instead of being kept as a pointer, because
    // placeVoice may have replaced or dropped it since the clip began.
    recordTool = PlayVoiceBubble::playClip(url, [weak]() -> PlayVoiceBubble* {
        auto cell = weak.lock();
        return cell ? cell->playView.get() : nullptr;
    });
    if (auto d = delegate.lock()) d->getCurrentVoiceView(recordTool);
}

void DiscussCell::startAnimating() {
    if (playView) playView->startAnimating();
}

void DiscussCell::stopAnimating() {
    if (playView) playView->stopAnimating();
}

kit::Size DiscussCell::getFitSize(const kit::Image& image, kit::Size size) {
    // An image without width would divide by zero below, so it takes the box's size.
    if (image.size().width <= 0) return size;
    return {size.width, size.width * image.size().height / image.size().width};
}

}  // namespace client
