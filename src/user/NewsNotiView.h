#pragma once
// The "导购通知" list of the message centre: replies to the user's article
// comments, two rows a notice (the article's title, the reply as a comment
// floor).  Either row opens the article; the floor's reply button opens a
// text-only composer that answers that comment.

#include <memory>
#include <string>
#include <vector>

#include "src/posts/CommentView.h"
#include "src/user/NewsNotiComment.h"
#include "src/user/ReplyNoticeList.h"

namespace client {

class NewsNotiView : public ReplyNoticeList, public CommentViewDelegate {
public:
    static constexpr double kEarlyLoadDistance = 200;

    static std::shared_ptr<NewsNotiView> initWithFrame(const kit::Rect& frame);
    std::string_view className() const override { return "NewsNotiView"; }

    bool needDisplayReply = true;
    // Made on the first reply button tap, over the message centre.
    std::shared_ptr<CommentView> commentView;
    std::shared_ptr<NewsNotiComment> currentModel;

    // Row 0: 44; row 1: the reply floor's height.
    static double rowHeight(const kit::Value& notice, int row);

    void commentAction(const std::shared_ptr<NewsNotiComment>& comment);
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;

    explicit NewsNotiView(const kit::Rect& frame);

protected:
    std::string titleText(const kit::Value& notice) const override { return notice["articleTitle"].stringValue(); }
    void fillFloor(DiscussDetailCell& cell, const kit::Value& notice) override;
    double noticeRowHeight(const kit::Value& notice, int row) const override { return rowHeight(notice, row); }
    void openNotice(const kit::Value& notice) override;

private:
    std::shared_ptr<NewsNotiView> self();
};

}  // namespace client
