#pragma once
// The "社区通知" list of the message centre: replies to the user's posts and
// floors, two rows a notice (which post was answered, then the reply drawn
// as a post floor without its like button).  Either row opens the post.  The
// floor's reply button opens a composer on the host screen that answers that
// floor with text, up to four pictures, a voice clip, car mentions and,
// where the floor allows it, anonymously.
// Sources: CommunityNotiView.cpp (rows) and CommunityNotiView+Reply.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ViewController.h"
#include "src/posts/CommentView.h"
#include "src/posts/ComposerClip.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/user/NoticeListView.h"

namespace client {

class CommunityNotiView : public NoticeListView, public CommentViewDelegate {
public:
    static std::shared_ptr<CommunityNotiView> initWithFrame(const kit::Rect& frame);
    std::string_view className() const override { return "CommunityNotiView"; }

    bool needDisplayReply = true;
    // The screen the composer, the car picker and the recorder show on.
    std::weak_ptr<kit::ViewController> fromController;
    std::shared_ptr<DiscussCommentPost> currentPost;
    ComposerClip clip;

    // Row 0: 44; row 1: the reply floor's height.
    static double rowHeight(const kit::Value& notice, int row);
    // The title row's text.
    static std::string titleText(const kit::Value& notice);

    // ---- Replying (CommunityNotiView+Reply.cpp) ----
    // The composer, made over the host screen on first use (null without one).
    std::shared_ptr<CommentView> commentView();
    void commentAction(const std::shared_ptr<DiscussCommentPost>& floor);
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void didSelectedCarChoose() override;
    void showRecorder();
    void recordFinishPlayWithPath(const std::string& name, int seconds);
    void playVoiceWithPath();
    void deleteVoiceWithPath(const std::string& name);
    // Ends editing in the parent and tells the recorder to stop (no screen calls it).
    void cancelRecord();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override;

    explicit CommunityNotiView(const kit::Rect& frame);

private:
    std::shared_ptr<CommunityNotiView> self();
    void replied(const kit::Value& reply);
    std::shared_ptr<CommentView> commentView_;
};

}  // namespace client
