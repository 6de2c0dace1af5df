/*
 * Shows replies to article comments and lets the user answer one in place. Each floor's reply
 * button carries its own comment to commentAction, which opens the shared composer and remembers
 * that comment as currentModel. When the composer delivers its text, didCommentContent sends it
 * with the remembered comment's article, floor, writer and content.
 */
#include "src/user/NewsNotiView.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/NewsRequest.h"

namespace client {

NewsNotiView::NewsNotiView(const kit::Rect& frame)
    : ReplyNoticeList(frame, kArticleReplies, "暂时还没有资讯回复消息噢～") {}

std::shared_ptr<NewsNotiView> NewsNotiView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<NewsNotiView>(frame);
    view->build(kEarlyLoadDistance);
    return view;
}

std::shared_ptr<NewsNotiView> NewsNotiView::self() {
    return std::static_pointer_cast<NewsNotiView>(shared_from_this());
}

// Adds up only the parts the notice has. With text measuring 40, a quote measuring 20 and a car
// type, the floor is 88 + 45 + 30 + 15 = 178 high. A notice that is not a dictionary gets the
// title height of 44 for either row.
double NewsNotiView::rowHeight(const kit::Value& notice, int row) {
    if (!notice.isDict() || row == 0) return 44;
    const double W = kit::Screen::main().width;
    float height = 88;
    const std::string content = notice["content"].stringValue();
    if (!content.empty()) height += float(textHeight(content, W - 80) + 5);
    const std::int32_t quoted = notice["refFloorNum"].intValue();
    if (quoted != 0) {
        // This must be the same string NewsNotiComment builds for the quote, or the measured
        // height will not match the text drawn.
        const std::string line = kit::text::format("%d楼 %s: %s", quoted, notice["refNickname"].stringValue().c_str(),
                                                   notice["refContent"].stringValue().c_str());
        height += float(textHeight(line, W - 92) + 10);
    }
    if (!notice["carType"].stringValue().empty()) height += 15;
    return height;
}

void NewsNotiView::fillFloor(DiscussDetailCell& cell, const kit::Value& notice) {
    auto comment = std::make_shared<NewsNotiComment>(notice);
    cell.setNewsPost(comment);
    cell.achiveIcon->hidden = true;
    // A cell may be filled more than once, so the previous action is removed first; otherwise one
    // tap would also answer an earlier notice's comment.
    cell.commentBtn->removeTarget(cell.commentBtn.get());
    std::weak_ptr<NewsNotiView> weak = self();
    cell.commentBtn->addTarget(cell.commentBtn.get(), kit::ControlEvent::TouchUpInside, [weak, comment] {
        if (auto s = weak.lock()) s->commentAction(comment);
    });
}

void NewsNotiView::openNotice(const kit::Value& notice) {
    if (auto d = delegate.lock()) d->pushToNextControllerWithType(2, kit::Value(), notice["articles"]);
}

void NewsNotiView::commentAction(const std::shared_ptr<NewsNotiComment>& comment) {
    // The composer is built once and reused. Without both a pager and a view above it there is
    // nowhere to put it, and the tap does nothing.
    if (!commentView) {
        // Over the whole message centre: this list sits in its pager.
        auto pager = superview();
        auto host = pager ? pager->superview() : nullptr;
        if (!host) return;
        commentView = CommentView::make(host->bounds(), false);
        commentView->delegate = std::static_pointer_cast<CommentViewDelegate>(self());
        commentView->hidden = true;
        host->addSubview(commentView);
    }
    commentView->show();
    currentModel = comment;
}

void NewsNotiView::didCommentContent(const std::string& text, const std::vector<std::string>&, const kit::Value&) {
    if (!currentModel) return;
    commentView->dismiss();
    kit::ProgressHUD::showWithStatus("评论中...");
    // The strong pointer keeps the view and its composer alive until the request is answered.
    auto self_ = self();
    NewsRequest::commentsNewsCommentsWithType(
        2, currentModel->aid(), currentModel->index(), currentModel->nickname(), currentModel->content(), text,
        currentModel->uid(),
        [self_](kit::Value reply, kit::Value) {
            // Both callbacks enable the send button again, so a refused or failed answer can be
            // retried. The composer is cleared only on status 1.
            self_->commentView->send->userInteractionEnabled = true;
            if (reply["status"].intValue() == 1) {
                self_->commentView->clear();
                kit::ProgressHUD::dismiss();
                return;
            }
            // The service's message is shown only if it is a non-empty string; otherwise the fixed
            // text is used.
            const kit::Value& message = reply["message"];
            kit::ProgressHUD::showErrorWithStatus(message.isString() && !message.str().empty() ? message.str()
                                                                                                : "评论失败，稍候再试");
        },
        [self_](const kit::HttpError&) {
            self_->commentView->send->userInteractionEnabled = true;
            // "评论中..." never stays after an answer that did not come; the
            // transport shows its own text where it has one.
            kit::ProgressHUD::dismiss();
        });
}

}  // namespace client
