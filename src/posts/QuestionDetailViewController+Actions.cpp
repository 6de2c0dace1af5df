// The question screen's more menu: blocking, reporting and sharing.

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewSnapshot.h"
#include "src/net/ReportRequest.h"
#include "src/posts/QuestionDetailViewController.h"
#include "src/session/BlockModel.h"
#include "src/session/ShareView.h"
#include "src/session/Users.h"
#include "src/ui/GDPopoverView.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kBlockAlertTag = 1;

// Gives the id the same form that viewDidLoad compares against the stored list: leading integer,
// cut to int, as text. Change both together, or a blocked question will not be recognised.
std::string blockedID(const std::string& questionID) { return std::to_string(int(kit::leadingInteger(questionID))); }

}  // namespace

void QuestionDetailViewController::moreClicked() {
    const kit::Rect f = moreBtn->frame();
    // From the button moved 20 points down.
    const kit::Point at{f.x + f.width / 2, f.maxY() + 20};
    // The order of these rows fixes the row numbers tested in the handler below. The first title
    // follows isBlocked, as blockPost does.
    auto menu = GDPopoverView::initWithPoint(at, {isBlocked ? "取消屏蔽" : "  屏蔽此贴", "  举报", "  分享"},
                                             {"im_more_blacklist", "im_more_report", "ne_detail_share"});
    menu->borderColor = kit::Color::white();
    auto weak = weakSelf<QuestionDetailViewController>(this);
    menu->selectRowAtIndex = [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        if (row == 0) s->blockPost();
        if (row == 1) s->report();
        if (row == 2) s->share();
    };
    menu->show();
}

// Unblocking takes effect at once and uncovers the page. Blocking only asks here; the work is done
// in the alert's callback.
void QuestionDetailViewController::blockPost() {
    if (isBlocked) {
        BlockModel::cancelBlockingWithselectionID(blockedID(questionID));
        if (blockView) blockView->hidden = true;
        isBlocked = false;
        return;
    }
    // The pointer goes down to this class first and then up to the delegate interface, since
    // shared_from_this yields a base type.
    auto alert = std::make_shared<kit::AlertView>(
        "提醒", "屏蔽后你将看不到此贴的内容...",
        std::static_pointer_cast<kit::AlertViewDelegate>(
            std::static_pointer_cast<QuestionDetailViewController>(shared_from_this())),
        "取消", std::vector<std::string>{"确定"});
    alert->tag = kBlockAlertTag;
    alert->show();
}

void QuestionDetailViewController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) {
    // Index 0 is the cancel button and 1 the confirming one.
    if (alert.tag != kBlockAlertTag || index != 1) return;
    BlockModel::writeBlockingWithselectionID(blockedID(questionID));
    // The screen closes after blocking, so isBlocked is not updated here; viewDidLoad reads the
    // stored list again on the next visit.
    if (auto nav = navigationController()) nav->popViewController(true);
}

void QuestionDetailViewController::report() {
    kit::ProgressHUD::showWithStatus("举报中...");
    ReportRequest::reportUserWithUid(
        Users::getUID(), "问答精选举报", "",
        [](kit::Value, kit::Value status) {
            if (status.intValue() == 1) {
                kit::ProgressHUD::showSuccessWithStatus("举报成功");
            } else {
                kit::ProgressHUD::showErrorWithStatus("举报失败");
            }
        },
        [](const kit::HttpError&) {
            // The transport has said what went wrong; the progress text must not stay.
            if (kit::ProgressHUD::status() == "举报中...") kit::ProgressHUD::dismiss();
        });
}

void QuestionDetailViewController::share() {
    kit::Analytics::event("Hot_Question_Detail");
    // The picture is taken at the screen's scale, so that it is as sharp as the page itself.
    kit::ImagePtr picture = kit::ViewSnapshot::ofView(*conversation, kit::Screen::main().scale);
    auto panel = std::make_shared<ShareView>();
    panel->showShareImage(picture);
}

}  // namespace client
