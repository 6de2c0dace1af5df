// Replying on the post screen: the comment bar opened for the post or a
// floor, the car picker, the voice clip, the reply request and what follows
// a reply that went through.
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/RecorderView.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/session/Users.h"
#include "src/ui/AwardHook.h"
#include "src/ui/KexToast.h"
#include "src/ui/ScreenRouter.h"

namespace client {

// Called before the other reply methods, since they use commentView without a null check. The
// bar's recorder callback holds the controller weakly: the controller owns the bar, so a strong
// capture would keep both alive for good.
void DiscussDetailController::buildCommentView() {
    commentView = CommentView::make(view()->bounds(), true);
    commentView->delegate = std::static_pointer_cast<CommentViewDelegate>(self());
    std::weak_ptr<DiscussDetailController> weak = self();
    commentView->showRecorderView = [weak] {
        if (auto s = weak.lock()) s->showRecorder();
    };
    commentView->setMaxImageCount(4);
    commentView->hidden = true;
    view()->addSubview(commentView);
}

// The reply starts anonymous only when the post is loaded, asks for anonymous follow-ups and
// belongs to the signed-in user. An empty postUID counts as someone else's post, so two empty ids
// do not match. The flag is passed as 1 or 0.
void DiscussDetailController::resetAnonymous() {
    const bool author = !postUID.empty() && postUID == Users::getUID();
    commentView->setIsAnonymous(post_ && post_->needAnonymousFollow && author ? 1 : 0);
}

void DiscussDetailController::commentPost() {
    kit::Analytics::event("Forum_Post_Reply", "Post");
    // Index 0 addresses the post itself; commentAction stores a floor's index here instead.
    // didCommentContent reads it when the request is built, so it must be set before the bar is
    // used.
    commentIndex = 0;
    commentView->textView->placeholder->setText("");
    commentView->show();
}

void DiscussDetailController::commentAction(std::int32_t floorIndex) {
    kit::Analytics::event("Forum_Post_Reply", "Comment");
    std::string nickname;
    // Both lists are walked to the end, so if a floor is in each, the name from hotCommentArray
    // wins. If it is in neither, the placeholder is left with an empty name, and the reply still
    // goes to floorIndex.
    for (const kit::Value* list : {&dataArray, &hotCommentArray}) {
        for (const kit::Value& row : list->arr()) {
            if (row["index"].integerValue() == floorIndex) nickname = row["nickname"].stringValue();
        }
    }
    commentView->textView->placeholder->setText("回复 " + nickname);
    commentIndex = floorIndex;
    commentView->show();
}

void DiscussDetailController::didSelectedCarChoose() {
    auto nav = navigationController();
    // Checked before the bar is dismissed, so without a navigation controller the bar stays open
    // and showCommentView stays unchanged.
    if (!nav) return;
    commentView->dismiss();
    showCommentView = true;
    ScreenRouter::push(*nav, "carChoose", "选择车型", kit::Value{{"chooseStyle", CarChooseStyle::postDetailReply}});
}

// ---- Voice ----

void DiscussDetailController::showRecorder() {
    std::weak_ptr<DiscussDetailController> weak = self();
    // The finished recording comes back as a file name and its seconds, and
    // recordFinishPlayWithPath then attaches it to the bar.
    clip.showRecorder(*commentView, *view(), [weak](const std::string& name, int seconds) {
        if (auto s = weak.lock()) s->recordFinishPlayWithPath(name, seconds);
    });
}

void DiscussDetailController::recordFinishPlayWithPath(const std::string& name, int seconds) {
    std::weak_ptr<DiscussDetailController> weak = self();
    // The bubble's taps return here as event numbers. The path to delete is read from the clip at
    // the time of the tap, not when the bubble was made.
    clip.attach(*commentView, name, seconds, [weak](std::int64_t event) {
        auto s = weak.lock();
        if (!s) return;
        if (event == PlayVoiceBubble::kPlay) s->playVoiceWithPath();
        if (event == PlayVoiceBubble::kDelete) s->deleteVoiceWithPath(s->clip.voice_Path);
    });
}

void DiscussDetailController::playVoiceWithPath() { clip.play(); }

void DiscussDetailController::deleteVoiceWithPath(const std::string& name) { clip.remove(*commentView, name); }

void DiscussDetailController::cancelRecord() {
    view()->endEditing(true);
    // speechView is null until a recorder has been opened, so leaving without one skips this step
    // and just stops playback.
    if (clip.speechView) clip.speechView->stopRecordWithType(1);
    stopVoice();
}

// ---- Sending ----

void DiscussDetailController::didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                                                const kit::Value& cars) {
    kit::ProgressHUD::showWithStatus("评论中...");
    kit::Value urlList = kit::Value::array();
    for (const auto& url : urls) urlList.push(url);
    // The answer may arrive after the screen has closed, so both callbacks hold the controller
    // weakly and check it before touching the bar.
    std::weak_ptr<DiscussDetailController> weak = self();
    WebService::submitResponsePostWithPostID(
        postID, commentIndex, text, urlList, commentView->isAnonymous(), commentView->voice_Base64,
        static_cast<int>(clip.voice_flag), cars,
        [weak](kit::Value answer, kit::Value) {
            auto s = weak.lock();
            if (!s) {
                // The progress display is not tied to this controller, so it must be closed here
                // even though there is no bar left to update.
                kit::ProgressHUD::dismiss();
                return;
            }
            const kit::Value& reply = answer;
            if (reply["status"].intValue() != 1) {
                const std::string message = reply["message"].stringValue();
                kit::ProgressHUD::showErrorWithStatus(message.empty() ? "网络异常" : message);
                // A refused reply leaves the bar open with its text, pictures and clip, and turns
                // the send button back on so that the person can try again.
                s->commentView->send->userInteractionEnabled = true;
                return;
            }
            s->commentView->dismiss();
            // The clip goes first, while voice_Path still names it, and then the bar is emptied
            // for the next reply.
            s->deleteVoiceWithPath(s->clip.voice_Path);
            s->commentView->clear();
            // Comes after clear(), so the bar ends on this post's default for anonymity whatever
            // clear() did to it.
            s->resetAnonymous();
            kit::ProgressHUD::dismiss();
            const kit::Value& awards = reply["awards"];
            const kit::Value& assets = awards["assets"];
            // A missing or zero reward shows no toast. With assets 5 and experiences 10 the text
            // ends in "托凡币+5,经验值+10".
            if (!assets.isNull() && assets.doubleValue() != 0) {
                KexToast::showToastWithText("评论成功,托凡币+" + assets.stringValue() + ",经验值+" +
                                                awards["experiences"].stringValue(),
                                            55, 2);
            }
            if (awards.has("achievementTitle")) {
                // Must be set before successCommentWithComments runs, because that method reads it
                // to decide whether the reminder has to wait.
                s->awardShown_ = AwardHook::showAchivement(s->view(), reply,
                                                           std::static_pointer_cast<GetAchivementViewDelegate>(s));
            }
            s->successCommentWithComments(reply["follow_count"].integerValue());
        },
        [weak](const kit::HttpError&) {
            // "评论中..." never stays after an answer that did not come.
            kit::ProgressHUD::showErrorWithStatus("网络异常");
            if (auto s = weak.lock()) s->commentView->send->userInteractionEnabled = true;
        });
}

// Reloads the page being shown so that the new reply can appear. The follow count passed in is not
// used.
void DiscussDetailController::successCommentWithComments(std::int64_t) {
    loadPage(paging.currentPage);
    // One pop-up at a time: the reminder waits for the award to close.
    if (awardShown_) {
        reminderWaits_ = true;
        return;
    }
    showCommentReminder();
}

// Called back when the award closes. Both flags are cleared before the reminder opens, so a second
// close does not show it again; if no reminder was put off, only awardShown_ changes.
void DiscussDetailController::dismissView(kit::View*) {
    awardShown_ = false;
    if (!reminderWaits_) return;
    reminderWaits_ = false;
    showCommentReminder();
}

void DiscussDetailController::showCommentReminder() {
    // The card is kept only if one was shown; otherwise alertController keeps what it held.
    if (auto card = DiscussDistributeController::showCommentReminderOnce(*view())) alertController = card;
}

}  // namespace client
