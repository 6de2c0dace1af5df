// Answering a reply from the message centre: the composer over the host
// screen, the car picker, the voice clip, the reply request and what a reply
// that went through brings (a toast for coins, the award pop-up).
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/WebService.h"
#include "src/ui/AwardHook.h"
#include "src/ui/CarChoiceReceiver.h"
#include "src/ui/KexToast.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/CommunityNotiView.h"

namespace client {

// Built on first use and kept, so every later reply reuses the same composer. Without a live host
// it returns null and stores nothing, which lets a later call still succeed.
std::shared_ptr<CommentView> CommunityNotiView::commentView() {
    if (commentView_) return commentView_;
    auto host = fromController.lock();
    if (!host) return nullptr;
    commentView_ = CommentView::make(host->view()->bounds(), true);
    std::weak_ptr<CommunityNotiView> weak = self();
    // Captured weakly because the view owns the composer and the composer holds this callback; a
    // strong capture would be a cycle that keeps both alive.
    commentView_->showRecorderView = [weak] {
        if (auto s = weak.lock()) s->showRecorder();
    };
    commentView_->delegate = std::static_pointer_cast<CommentViewDelegate>(self());
    commentView_->setMaxImageCount(4);
    commentView_->hidden = true;
    host->view()->addSubview(commentView_);
    return commentView_;
}

void CommunityNotiView::commentAction(const std::shared_ptr<DiscussCommentPost>& floor) {
    auto composer = commentView();
    if (!composer || !floor) return;
    composer->textView->placeholder->setText("回复 " + floor->nickname);
    // didCommentContent takes the post id and floor index from here when the reply is sent, so
    // each tap on a reply button must replace it.
    currentPost = floor;
    // One composer serves every floor, so both cases set the anonymous control again; otherwise it
    // would stay as the previous floor left it.
    if (floor->isAnonymous) {
        composer->showAnonymous();
        composer->setIsAnonymous(1);
    } else {
        composer->hideAnonymous();
    }
    composer->show();
}

void CommunityNotiView::didSelectedCarChoose() {
    auto host = fromController.lock();
    auto nav = host ? host->navigationController() : nullptr;
    if (!nav) return;
    ScreenRouter::push(*nav, "carChoose", "选择车型", kit::Value{{"chooseStyle", CarChooseStyle::messageReply}});
}

// ---- Voice ----

void CommunityNotiView::showRecorder() {
    auto host = fromController.lock();
    // Tests the field and does not call commentView(): the recorder is opened from an existing
    // composer, so none is created here.
    if (!host || !commentView_) return;
    std::weak_ptr<CommunityNotiView> weak = self();
    clip.showRecorder(*commentView_, *host->view(), [weak](const std::string& name, int seconds) {
        if (auto s = weak.lock()) s->recordFinishPlayWithPath(name, seconds);
    });
}

void CommunityNotiView::recordFinishPlayWithPath(const std::string& name, int seconds) {
    if (!commentView_) return;
    std::weak_ptr<CommunityNotiView> weak = self();
    // The bubble reports its taps as event codes. The clip's path is read when delete is tapped,
    // not when the bubble is attached, so it is the path current at that moment.
    clip.attach(*commentView_, name, seconds, [weak](std::int64_t event) {
        auto s = weak.lock();
        if (!s) return;
        if (event == PlayVoiceBubble::kPlay) s->playVoiceWithPath();
        if (event == PlayVoiceBubble::kDelete) s->deleteVoiceWithPath(s->clip.voice_Path);
    });
}

void CommunityNotiView::playVoiceWithPath() { clip.play(); }

void CommunityNotiView::deleteVoiceWithPath(const std::string& name) {
    if (commentView_) clip.remove(*commentView_, name);
}

void CommunityNotiView::cancelRecord() {
    if (auto parent = superview()) parent->endEditing(true);
    if (clip.speechView) clip.speechView->stopRecordWithType(0);
}

// ---- Sending ----

void CommunityNotiView::didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                                          const kit::Value& cars) {
    // Nothing is sent until a floor was chosen and its composer made. The callbacks below use
    // commentView_ without a test because of this guard, as the class does not reset the member
    // once it is set.
    if (!currentPost || !commentView_) return;
    kit::ProgressHUD::showWithStatus("评论中...");
    kit::Value urlList = kit::Value::array();
    for (const auto& url : urls) urlList.push(url);
    // A strong reference, unlike the weak ones above: the view lives until the answer arrives, so
    // the progress text is still taken down if the screen has closed meanwhile.
    auto held = self();
    WebService::submitResponsePostWithPostID(
        currentPost->postID, currentPost->index, text, urlList, commentView_->isAnonymous(),
        commentView_->voice_Base64, static_cast<int>(clip.voice_flag), cars,
        [held](kit::Value reply, kit::Value) { held->replied(reply); },
        [held](const kit::HttpError&) {
            // "评论中..." never stays after an answer that did not come; the
            // transport shows its own text where it has one.
            kit::ProgressHUD::dismiss();
            // Gives the send button back for another try; the text and the clip are left as they
            // were.
            held->commentView_->send->userInteractionEnabled = true;
        });
}

void CommunityNotiView::replied(const kit::Value& reply) {
    // Any status but 1 counts as a refusal: the composer stays open with its content and can send
    // again.
    if (reply["status"].intValue() != 1) {
        // The service's words alone: without a text the error shows its mark only.
        const kit::Value& message = reply["message"];
        kit::ProgressHUD::showErrorWithStatus(message.isString() ? message.str() : std::string());
        commentView_->send->userInteractionEnabled = true;
        return;
    }
    // The voice clip is removed along with the composer's content, since the same composer and
    // clip objects serve the next reply.
    commentView_->dismiss();
    deleteVoiceWithPath(clip.voice_Path);
    commentView_->clear();
    kit::ProgressHUD::dismiss();
    const kit::Value& awards = reply["awards"];
    const kit::Value& assets = awards["assets"];
    // Coins that are missing or 0 bring no toast. With assets 5 and experiences 10 it reads
    // "评论成功,托凡币+5,经验值+10".
    if (!assets.isNull() && assets.doubleValue() != 0) {
        KexToast::showToastWithText(
            "评论成功,托凡币+" + assets.stringValue() + ",经验值+" + awards["experiences"].stringValue(), 55, 2);
    }
    // Tested apart from the coins, so one answer can bring the toast, the pop-up, both or neither.
    if (awards.isDict() && awards.has("achievementTitle")) AwardHook::showAchivement(superview(), reply);
}

}  // namespace client
