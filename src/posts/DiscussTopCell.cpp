/*
 * Lays out a small framed tag beside a title, then fills both from a post or a fixed tag text.
 * setPost and setTagPost write to the same two labels, so the latest call with a post decides what
 * the row shows.
 */
#include "src/posts/DiscussTopCell.h"

#include "kit/foundation/Screen.h"
#include "src/posts/PostText.h"

namespace client {

namespace {

kit::Color stickyGrey() { return PostText::colorFromHexText(std::string("#696969")); }

}  // namespace

DiscussTopCell::DiscussTopCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : TopicCell(style, std::move(reuseIdentifier)) {
    const double W = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    topTagLabel = std::make_shared<kit::Label>(kit::Rect(13, 10, 30, 16));
    topTagLabel->font = kit::Font::system(11);
    topTagLabel->textAlignment = kit::TextAlignment::Center;
    topTagLabel->layer().cornerRadius = 4;
    topTagLabel->layer().borderWidth = 0.5;
    // Starts 8 points after the tag's right edge at 43 and ends 13 before the screen's: at width
    // 320 it is 256 wide and ends at 307. Both labels centre on y 18, half of kRowHeight.
    topTitleLabel = std::make_shared<kit::Label>(kit::Rect(51, 8, W - 64, 20));
    topTitleLabel->font = kit::Font::system(14);
    topTitleLabel->textColor = stickyGrey();
    contentView()->addSubview(topTagLabel);
    contentView()->addSubview(topTitleLabel);
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
}

// Leaves the title without text, for the caller to set through topTitleLabel.
std::shared_ptr<DiscussTopCell> DiscussTopCell::initWithTitle(const std::string& tagText) {
    auto cell = std::make_shared<DiscussTopCell>(kit::TableViewCellStyle::Default, "");
    cell->paintTag(tagText, stickyGrey());
    return cell;
}

void DiscussTopCell::paintTag(const std::string& text, kit::Color color) {
    topTagLabel->setText(text);
    topTagLabel->textColor = color;
    topTagLabel->layer().borderColor = color;
}

void DiscussTopCell::setPost(std::shared_ptr<DiscussPost> post) {
    post_ = std::move(post);
    // A null post is stored, but the labels keep their earlier text and colours.
    if (!post_) return;
    const kit::Color color = PostText::colorFromHexText(post_->topTitleColor);
    topTitleLabel->setText(post_->topic);
    paintTag(post_->postType, color);
    // The grey branch is needed on reuse, or an earlier highlighted post's colour would stay.
    topTitleLabel->textColor = post_->isHighlight ? color : stickyGrey();
}

void DiscussTopCell::setTagPost(std::shared_ptr<DiscussPost> post) {
    tagPost_ = std::move(post);
    if (!tagPost_) return;
    topTitleLabel->setText(tagPost_->topic);
    paintTag("置顶", stickyGrey());
    topTitleLabel->textColor = stickyGrey();
}

}  // namespace client
