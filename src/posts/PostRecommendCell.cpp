/*
 * Shows a recommended post in two stages: the constructor creates the views once, and
 * setRecommendPost refills the same views for each post a reused cell is given. setRecommendPost
 * works downwards through title, text, voice clip, then cover or pictures, so its order matters:
 * each part is placed from the bottom edge of what stands above it. post_ is kept for tagSelect,
 * which reads it when the chip is tapped.
 */
#include "src/posts/PostRecommendCell.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/posts/PostText.h"
#include "src/ui/DiscussImageView.h"

namespace client {

// The base is built through its OwnLayout overload, and layoutRecommend then creates the inherited
// views as well as this class's own, so it has to run before a post is set.
PostRecommendCell::PostRecommendCell(std::string reuseIdentifier) : DiscussCell(OwnLayout{}, std::move(reuseIdentifier)) {
    layoutRecommend();
}

void PostRecommendCell::layoutRecommend() {
    const double W = kit::Screen::main().width;
    const auto& cv = contentView();
    photoImage = std::make_shared<UserImageView>(kit::Rect(13, 14, 25, 25));
    nickName = std::make_shared<kit::Label>(kit::Rect(50, 14, W - 160 - 38, 25));
    nickName->font = kit::Font::system(13);
    nickName->textColor = kit::Color::rgb(51, 51, 51);
    commentBtn = std::make_shared<ZanButton>(kit::Rect(W - 160, 14, 50, 25), 1, false);
    commentBtn->userInteractionEnabled = false;
    commentBtn->zanImage->setFrame({35, 8, 11.5, 10.5});
    commentBtn->zanImage->image = kit::Image::named("di_comment_recommend");
    commentBtn->number->setFrame({0, 0, 32, 25});
    commentBtn->number->font = kit::Font::system(13);
    commentBtn->number->textColor = kit::Color::grayColor();
    auto divider = std::make_shared<kit::View>(kit::Rect(W - 105, 21.5, 1, 10));
    divider->backgroundColor = kit::Color::grayColor();
    recommendPlate = std::make_shared<ZanButton>(kit::Rect(W - 100, 14, 90, 25), 1, false);
    recommendPlate->zanImage->setFrame({81, 7.5, 6, 10});
    recommendPlate->zanImage->image = kit::Image::named("ra_lastday_entrance");
    recommendPlate->number->setFrame({5, 0, 70, 25});
    recommendPlate->number->textAlignment = kit::TextAlignment::Center;
    recommendPlate->number->font = kit::Font::system(13);
    recommendPlate->number->textColor = kit::Color::grayColor();
    topicLabel = std::make_shared<kit::Label>(kit::Rect(13, 49, W - 26, 20));
    topicLabel->font = kit::Font::boldSystem(16);
    topicLabel->textColor = kit::Color::rgb(51, 51, 51);
    content = std::make_shared<kit::Label>(kit::Rect(13, 49, W - 26, 40));
    content->font = kit::Font::system(15);
    content->textColor = kit::Color::rgb(51, 51, 51);
    content->numberOfLines = 0;
    imageAreaView = std::make_shared<kit::View>(kit::Rect(0, 0, W, 30));
    recommendImageBg = std::make_shared<kit::ImageView>();
    recommendImageBg->image = kit::Image::named("co_carInfo_default");
    recommendImageBg->setClipsToBounds(true);
    recommendImageBg->hidden = true;
    // The post cell's other views exist but are not shown here.
    tagView = std::make_shared<kit::View>();
    goodPost = std::make_shared<kit::ImageView>();
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{photoImage, nickName, commentBtn, divider,
                                                                      recommendPlate, topicLabel, content,
                                                                      imageAreaView, recommendImageBg}) {
        cv->addSubview(v);
    }
}

void PostRecommendCell::setRecommendPost(std::shared_ptr<DiscussPost> post) {
    post_ = std::move(post);
    if (!post_) return;
    const DiscussPost& p = *post_;
    const double W = kit::Screen::main().width;
    // Wiring waits for the first post because shared_from_this cannot be used in the constructor.
    // The flag keeps a reused cell from adding a second target, which would run tagSelect twice
    // per tap.
    if (!chipWired_) {
        chipWired_ = true;
        // The chip belongs to the cell, so a strong pointer in its handler would keep the cell
        // alive for ever.
        std::weak_ptr<PostRecommendCell> weak = std::static_pointer_cast<PostRecommendCell>(shared_from_this());
        recommendPlate->addTarget(recommendPlate, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) self->tagSelect();
        });
    }
    kit::ImageLoader::shared().setImage(photoImage->headImageView, p.headUrl, kit::Image::named("us_headimage_default"));
    nickName->setText(p.nickname);
    kit::Rect n = nickName->frame();
    n.width = nickName->sizeThatFits({kit::TextMetrics::unlimited, n.height}).width;
    nickName->setFrame(n);
    topicLabel->hidden = p.displayType != 1;
    topicLabel->setText(p.displayType == 1 ? p.topic : "");
    // The title takes y 49 to 69, so the text starts at 79 below it, or moves up to 49 when there
    // is no title.
    content->setFrame({13, p.displayType == 1 ? 79.0 : 49.0, W - 26, 40});
    // The recommended list draws its text as the post cell does.
    fillContent(p, 16);
    commentBtn->number->setText(PostText::abbreviatedCount(p.comments));
    // Read after fillContent, so that a change it makes to the label's frame counts.
    double y = content->frame().maxY();
    // The clip sits under the text, the cover or pictures under the clip.
    placeVoice(p, y);
    if (p.displayType == 1) {
        recommendImageBg->hidden = false;
        recommendImageBg->setFrame({13, y + 10, W - 26, W * 145 / 375});
        fillCover(recommendImageBg, p);
    } else {
        recommendImageBg->hidden = true;
    }
    // A reused cell still holds the last post's pictures, which would otherwise stay among the new
    // ones.
    imageAreaView->removeAllSubviews();
    imageAreaView->hidden = p.images.empty();
    if (!p.images.empty()) {
        // Four squares fill a row: 13 at each side and three gaps of 10 make the 56. At a width of
        // 375 a square is 79.75, the lefts are 13, 102.75, 192.5 and 282.25, and the fourth ends
        // at 362.
        const double s = (W - 56) / 4;
        imageAreaView->setFrame({0, y + 10, W, s});
        for (std::size_t i = 0; i < p.images.size(); ++i) {
            auto picture = DiscussImageView::initWithFrame({13 + double(i) * (s + 10), 0, s, s});
            picture->setUrl(p.images[i]);
            imageAreaView->addSubview(picture);
        }
    }
    recommendPlate->number->setText(p.recommendTag.tagName);
}

void PostRecommendCell::tagSelect() {
    // The board is taken from post_ at tap time, so the one handler serves whichever post the cell
    // now shows. Nothing happens when the delegate is gone or no post is set.
    auto d = delegate.lock();
    if (d && post_) d->selectTag(post_->recommendTag.tagID, post_->recommendTag.tagName);
}

}  // namespace client
