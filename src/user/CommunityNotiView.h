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
#include "src/user/ReplyNoticeList.h"

namespace client {

class CommunityNotiView : public ReplyNoticeList, public CommentViewDelegate {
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
    static std::string noticeTitle(const kit::Value& notice);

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

    explicit CommunityNotiView(const kit::Rect& frame);

protected:
    std::string titleText(const kit::Value& notice) const override { return noticeTitle(notice); }
    std::string titleImage() const override { return "di_discussion_notif_ic_reply"; }
    void fillFloor(DiscussDetailCell& cell, const kit::Value& notice) override;
    double noticeRowHeight(const kit::Value& notice, int row) const override { return rowHeight(notice, row); }
    void openNotice(const kit::Value& notice) override;

private:
    std::shared_ptr<CommunityNotiView> self();
    void replied(const kit::Value& reply);
    std::shared_ptr<CommentView> commentView_;
};

}  // namespace client
