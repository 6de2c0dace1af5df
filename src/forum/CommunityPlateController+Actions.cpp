// What a person does on a board page besides reading: follow and cheer, a
// moderator's action on a post, the detail and notice pages, a topic link.
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/CarPlateDetailController.h"
#include "src/forum/CommunityPlateController.h"
#include "src/net/WebService.h"
#include "src/session/CommunityFile.h"
#include "src/session/LoginGate.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kPlateOp = 10;
constexpr int kFollow = 1;
constexpr int kCheer = 3;

// Looks the board up in the ids CommunityFile returns. Which cheers still count as today's is
// decided there, as no date is checked here.
bool cheeredToday(std::int64_t id) {
    const kit::Value plates = CommunityFile::getActivePlates();
    for (const kit::Value& p : plates.arr()) {
        if (p.integerValue() == id) return true;
    }
    return false;
}

}  // namespace

void CommunityPlateController::checkActiveStatus() {
    activeBtn->backgroundColor = cheeredToday(tagID) ? kit::Color::lightGray() : kit::Color::rgb(255, 205, 52);
}

// Applies a follow locally, without a request. isFocused must change too, because activePlate
// reads it to choose between following and cheering on the next tap.
void CommunityPlateController::addPlateFocus() {
    if (tagModel) tagModel->isFocused = true;
    PlateDetailController::postFocusChanged(tagID, true);
    activeBtn->setTitle("加油");
    checkActiveStatus();
}

void CommunityPlateController::cancelPlateFocus() {
    if (tagModel) tagModel->isFocused = false;
    PlateDetailController::postFocusChanged(tagID, false);
    activeBtn->setTitle("关注");
    // An unfollowed board's button offers following, so it takes the active colour even if the
    // board was cheered today.
    activeBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
}

// One button does two jobs: it follows a board not yet followed and cheers for one that is. Either
// way the request carries kPlateOp, and only the type differs.
void CommunityPlateController::activePlate() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (!tagModel || following_) return;
    const bool cheer = tagModel->isFocused;
    if (cheer) {
        kit::Analytics::event("Forum_Special_Click", "Encourage");
        // Leaves before the lock below is set; no request follows here, so nothing would release
        // it.
        if (cheeredToday(tagID)) return;
    }
    // One tap, one request: taps are ignored until the reply.
    following_ = true;
    activeBtn->userInteractionEnabled = false;
    auto weak = weakSelf<CommunityPlateController>(this);
    // The id is kept with the request, so a cheer is recorded for the board it was sent to,
    // whatever tagID holds when the reply comes.
    const std::int64_t board = tagID;
    // Shared by the reply and error callbacks, so both ways a request can end unlock the button.
    // It does nothing once the page is gone.
    auto release = [weak] {
        if (auto s = weak.lock()) {
            s->following_ = false;
            s->activeBtn->userInteractionEnabled = true;
        }
    };
    WebService::CommunityPlateHandleWithOp_type(
        kPlateOp, cheer ? kCheer : kFollow, board,
        [weak, release, cheer, board](kit::Value reply, kit::Value) {
            // Runs before the result is looked at, so a refused request can be tried again.
            release();
            auto self = weak.lock();
            if (!self) return;
            const bool ok = reply["result"]["status"].intValue() == 1;
            if (!ok) {
                kit::ProgressHUD::showErrorWithStatus(cheer ? "油缸坏了" : "关注失败");
                return;
            }
            if (cheer) {
                kit::ProgressHUD::showSuccessWithStatus("本区活跃度增加,感谢有你");
                CommunityFile::writeActivePlate(board);
                self->activeBtn->backgroundColor = kit::Color::lightGray();
                return;
            }
            kit::ProgressHUD::showSuccessWithStatus("关注后推送相关精选帖子");
            self->addPlateFocus();
        },
        [release](const kit::HttpError&) { release(); });
}

// Sends a moderator's action and brings the page in line with the outcome. handlename is the
// action's word in the progress, success and failure messages. The reply is checked twice: first
// the result's status, then the separate status value that says whether the action itself took
// effect.
void CommunityPlateController::managePost(std::int64_t postID, std::int64_t handleType, const std::string& content,
                                          const std::string& handlename, std::int64_t index) {
    kit::ProgressHUD::showWithStatus(handlename + "中...");
    auto weak = weakSelf<CommunityPlateController>(this);
    const auto id = std::int32_t(postID);
    WebService::handlePostWithEtype(
        int(handleType), tagID, postID, content, index,
        [weak, handleType, handlename, id](kit::Value reply, kit::Value status) {
            // A server error was shown by the transport as it ended the HUD.
            if (reply["result"]["status"].intValue() != 1) return;
            // The server's own message is preferred; if it is empty, the text is handlename
            // followed by "失败".
            if (status.integerValue() < 1) {
                const std::string message = reply["message"].stringValue();
                kit::ProgressHUD::showErrorWithStatus(message.empty() ? handlename + "失败" : message);
                return;
            }
            kit::ProgressHUD::showSuccessWithStatus(handlename + "成功");
            // The page is looked up only after the success message, so that message appears even
            // if the page has closed.
            auto self = weak.lock();
            if (!self) return;
            if (handleType == DiscussionView::kUnpin) {
                // An unpinned post is not changed in the local lists; the page refreshes instead
                // and returns before the local update below.
                self->refreshHeader->beginRefreshing();
                return;
            }
            self->discussView->handlePostWithType(handleType, id);
            // Deleting and pinning also redraw the table and the page around it; other types end
            // with handlePostWithType.
            if (handleType == DiscussionView::kDelete || handleType == DiscussionView::kPin) {
                self->discussView->discussTable->reloadData();
                self->refreshUI();
            }
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void CommunityPlateController::plateDetail() {
    // Nothing to show before the board's details arrived.
    if (!tagModel) return;
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto detail = std::make_shared<CarPlateDetailController>();
    // The detail page's style follows from the car series: 1 when the board has a series id above
    // 0, else 0.
    detail->plateStyle = carSeriesID > 0 ? 1 : 0;
    detail->delegate = weakSelf<CommunityPlateController>(this);
    detail->platename = platename;
    detail->tagModel = tagModel;
    detail->tagID = tagID;
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void CommunityPlateController::noticeTap() {
    auto nav = navigationController();
    // A tap does nothing until discussView has a notice, whose data the notice page is given.
    if (!nav || !discussView->noticeModel) return;
    ScreenRouter::push(*nav, "plateNotice", platename,
                       kit::Value{{"platename", platename},
                                  {"tagID", tagID},
                                  {"dataDic", discussView->noticeModel->dataSource}});
}

void CommunityPlateController::topicPushWithID(std::int64_t topic, const std::string& topicTitle) {
    if (auto nav = navigationController()) ScreenRouter::openTopic(*nav, kit::Value(topic), topicTitle);
}

// Calls drop only while the latest list is empty; a page that already lists posts is left as it
// is.
void CommunityPlateController::postSuccussSubmit() {
    if (discussView->latestArray.empty()) drop();
}

}  // namespace client
