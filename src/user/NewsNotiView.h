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
#include "src/user/NoticeListView.h"

namespace client {

class NewsNotiView : public NoticeListView, public CommentViewDelegate {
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

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override;

    explicit NewsNotiView(const kit::Rect& frame);

private:
    std::shared_ptr<NewsNotiView> self();
};

}  // namespace client
