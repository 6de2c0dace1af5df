#pragma once
// One floor under a post: writer, floor number, text with car mentions, a
// voice clip, pictures two a row, the quoted floor in a grey box, and the
// like and reply buttons in a bar under it all.  An article comment shows in
// a lighter form: the quoted line above the text beside a grey bar, no
// pictures, clip or mentions.  Hosts size their rows with rowHeight (or
// articleRowHeight), the very stacking the cell lays out, so the two never
// differ.  A host uses one form per table.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/posts/ArticleComment.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/FavouritesSuccess.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/posts/TopicCell.h"
#include "src/ui/AchiveIconView.h"
#include "src/ui/CopyLabel.h"

namespace client {

class DiscussDetailCell : public TopicCell {
public:
    static constexpr const char* kReuseIdentifier = "DiscussDetailCell";

    explicit DiscussDetailCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                               std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "DiscussDetailCell"; }

    // Where each part of a floor stands, by the screen width.
    struct Stack {
        double textTop = 0;
        double textHeight = 0;
        kit::Rect voice;  // empty without a clip
        double contentBottom = 0;  // M: under the text and the clip
        double pictureSide = 0;
        double pictureBlock = 0;  // B: rows of pictures with their gaps, 0 without pictures
        double quoteLabelHeight = 0;
        kit::Rect quoteBox;  // empty without a quote
        double barTop = 0;
        double rowHeight() const { return barTop + 30; }
    };
    static Stack stack(const DiscussCommentPost& post);
    static double rowHeight(const DiscussCommentPost& post) { return stack(post).rowHeight(); }

    // Where each part of an article comment stands.
    struct ArticleStack {
        double quoteTop = 0;
        double quoteHeight = 0;  // 0 without a quote
        double textTop = 0;
        double textHeight = 0;
        double barTop = 0;
        double rowHeight() const { return barTop + 30; }
    };
    static ArticleStack articleStack(const ArticleComment::Shown& comment);
    static double articleRowHeight(const ArticleComment& comment) {
        return articleStack(comment.shownComment()).rowHeight();
    }

    const std::shared_ptr<DiscussCommentPost>& post() const { return post_; }
    void setPost(std::shared_ptr<DiscussCommentPost> post);
    const std::shared_ptr<ArticleComment>& newsPost() const { return newsPost_; }
    void setNewsPost(std::shared_ptr<ArticleComment> comment);

    // The floor like: raised at once, put back when refused or failed.
    void dianzan();
    void playVoiceWithUrl(const std::string& url);
    void startAnimating();
    void stopAnimating();
    // A tapped car mention at that range sends the car to the delegate.
    bool shouldInteractWithURL(const kit::TextRange& range);

    std::shared_ptr<kit::Label> numberLabel;
    std::shared_ptr<kit::Label> responseLabel;
    std::shared_ptr<CopyLabel> contentLabel;
    std::weak_ptr<FavouritesSuccess> delegate;
    std::shared_ptr<ZHRecordTool> recordTool;
    std::shared_ptr<AchiveIconView> achiveIcon;
    std::shared_ptr<kit::ImageView> voiceReply;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::View> lineView;
    std::shared_ptr<PlayVoiceBubble> playView;

private:
    // A floor's text (or quote) height at a width: 15-point system font, line spacing 6.
    static double fittingHeight(const std::string& text, double width);
    void mainLayout();
    void fillQuote(const DiscussCommentPost& p, const Stack& s);
    void fillPictures(const DiscussCommentPost& p, const Stack& s);
    // The writer's line, shared by both forms.
    void fillWriter(const std::string& nickname, const std::string& achiveIcon, const std::string& achiveTitle,
                    bool car, double badgeTopWithoutCar);
    void fillArticleQuote(const ArticleComment::Shown& c, const ArticleStack& s);
    void likeArticleComment();
    std::shared_ptr<DiscussCommentPost> post_;
    std::shared_ptr<ArticleComment> newsPost_;
    // The article form's quoted line and its bar, made on the first quote.
    std::shared_ptr<kit::Label> articleQuoteLabel_;
    std::shared_ptr<kit::View> articleQuoteBar_;
};

}  // namespace client
