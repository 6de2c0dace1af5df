// What a person does with the post on its detail screen: like, favourite,
// share, the more menu (block, report), a moderator's floor deletion, and the
// taps that open authors, cars and boards.
#include <algorithm>

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/ReportRequest.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostText.h"
#include "src/session/BlockModel.h"
#include "src/session/CollectionData.h"
#include "src/session/LoginGate.h"
#include "src/session/RankingFile.h"
#include "src/session/ShareView.h"
#include "src/session/Users.h"
#include "src/ui/GDPopoverView.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

constexpr double kToastSeconds = 1;
constexpr double kToastAboveBottom = 55;

// The local records of likes and favourites are keyed by the post's number as text.
std::string postKey(std::int32_t postID) { return kit::text::format("%d", postID); }

// Both the transport's status and the service's own say yes.
bool accepted(const kit::Value& reply, const kit::Value& status) {
    return reply.get("result").get("status").intValue() == 1 && status.intValue() == 1;
}

}  // namespace

// ---- Like ----

void DiscussDetailController::favouritePost() {
    // The button reacts at once: the pulse, the liked state and the new count are shown before the
    // request goes out.
    kit::LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.duration = 0.3;
    pulse.fromValue = 1.0;
    pulse.toValue = 1.35;
    pulse.description = "pulse 1 → 1.2 → 1.35";
    likeBtn->layer().addAnimation("SHOW", std::move(pulse));
    markPostLiked();
    // The shown count is the post's own count plus one and is not written back here: 12 likes show
    // as 13, and with no post loaded the label shows 1.
    const long long likes = post_ ? post_->favourites : 0;
    favouriteLabel->setText(kit::text::format("%lld", likes + 1));

    // The like stays shown whatever the answer; only an accepted one is
    // recorded, so the next visit shows what the service took.
    const std::int32_t pid = postID;
    // The answer needs nothing but the post's number, so the handler does not hold the screen and
    // can record the like after the screen has closed.
    WebService::postCommentAppreciateWithpostID(
        pid, 0, postUID,
        [pid](kit::Value reply, kit::Value status) {
            if (accepted(reply, status)) RankingFile::zanPostsWithPostID(postKey(pid), 0);
        },
        [](const kit::HttpError&) {});
}

// ---- Favourite ----

void DiscussDetailController::collectPost() {
    // When the login check answers true the tap ends here and no request is sent.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    std::weak_ptr<DiscussDetailController> weak = self();
    const std::string key = postKey(postID);
    // The button's selected state decides between adding and removing. Unlike the like, it changes
    // when the service has accepted the request, so a refused or failed one leaves the button as
    // it was.
    if (favouriteBtn->isSelected()) {
        WebService::cancelCollectionWithType(
            1, kit::Value::array({kit::Value(postID)}),
            [weak, key](kit::Value reply, kit::Value status) {
                auto s = weak.lock();
                if (!s || !accepted(reply, status)) return;
                s->favouriteBtn->setSelected(false);
                s->favouriteBtn->setImage(kit::Image::named("ne_collect_unselected"), kit::ControlState::Normal);
                kit::Toast::show("取消收藏成功", kToastSeconds, kToastAboveBottom);
                CollectionData::removePostCollect({key});
            },
            [](const kit::HttpError&) {});
        return;
    }
    WebService::collectionWithType(
        1, postID,
        [weak, key](kit::Value reply, kit::Value status) {
            auto s = weak.lock();
            if (!s || !accepted(reply, status)) return;
            s->favouriteBtn->setSelected(true);
            s->favouriteBtn->setImage(kit::Image::named("ne_collect_selected"), kit::ControlState::Normal);
            kit::Toast::show("收藏成功", kToastSeconds, kToastAboveBottom);
            CollectionData::collectPostID(key);
        },
        [](const kit::HttpError&) {});
}

// ---- Share ----

std::string DiscussDetailController::shareUrl() const {
    // Post 12 by author 34 gives the web base followed by "/content.html?rd=0&cid=12&uid=34". The
    // values go in as they are, without escaping.
    const std::string base = CommonUtils::serviceWebBase();
    return kit::text::format("%s/content.html?rd=0&cid=%d&uid=%s", base.c_str(), postID, postUID.c_str());
}

void DiscussDetailController::share() {
    kit::Analytics::event("Share", "Post");
    // The texts are copied now because the panel may open much later, after the thumbnail has
    // loaded; the open function below then needs nothing from the screen.
    const std::string url = shareUrl();
    const std::string title = titleString;
    const std::string description = contentString;
    auto open = [url, title, description](const kit::ImagePtr& thumb) {
        auto panel = std::make_shared<ShareView>();
        panel->showShareUrl(url, title, description, thumb ? thumb : kit::Image::named("us_share_portrait"));
    };
    // A post without pictures, or none loaded yet, opens the panel straight away with the default
    // image.
    if (!post_ || post_->images.empty()) return open(kit::Image::named("us_share_portrait"));
    // The panel opens once the thumbnail is here, or with the default one when it cannot come.
    kit::ImageLoader::shared().load(post_->images.front(), [open](const kit::ImageLoadResult& r) {
        open(r.ok() ? r.image : nullptr);
    });
}

// ---- More menu: block and report ----

void DiscussDetailController::moreClicked() {
    const kit::Rect f = moreBtn->frame();
    // The menu hangs from the middle of the button, 20 above its bottom edge: a button at x 300
    // that is 44 wide and ends at y 64 gives the point (322, 44).
    const kit::Point at{f.x + f.width / 2, f.maxY() - 20};
    // The order of these rows is what the handler below goes by: row 0 blocks or unblocks, row 1
    // reports. Both kinds of block, 1 and 2, show the unblock title.
    auto menu = GDPopoverView::initWithPoint(at, {isBlocked != 0 ? "  取消屏蔽" : "  屏蔽此贴", "  举报此贴"},
                                             {"im_more_blacklist", "im_more_report"});
    std::weak_ptr<DiscussDetailController> weak = self();
    menu->selectRowAtIndex = [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        if (row == 0) s->blockPost();
        if (row == 1) s->report();
    };
    menu->show();
}

void DiscussDetailController::blockPost() {
    auto me = std::static_pointer_cast<kit::AlertViewDelegate>(self());
    // State 1 is a block on this post alone, which is lifted at once without a question, and the
    // content comes back.
    if (isBlocked == 1) {
        BlockModel::cancelBlockingWithPostID(postID);
        showBlockView(false);
        isBlocked = 0;
        return;
    }
    // State 2 comes from a block on the author. It cannot be lifted here, so the alert offers the
    // way to the author's profile.
    if (isBlocked == 2) {
        auto alert = std::make_shared<kit::AlertView>("提醒", "你已将此人屏蔽，要看此贴内容，必须在其资料中取消屏蔽",
                                                      me, "继续屏蔽此人", std::vector<std::string>{"去设置"});
        alert->tag = kAuthorBlockedAlert;
        alert->show();
        return;
    }
    // An unknown author is let through: without the first test, an empty uid here and an empty one
    // from Users would count as the reader's own post.
    if (!postUID.empty() && postUID == Users::getUID()) {
        kit::ProgressHUD::showErrorWithStatus("您不能屏蔽自己的帖子");
        return;
    }
    auto alert = std::make_shared<kit::AlertView>("您确定要屏蔽此贴吗?", "屏蔽后你将看不到此贴的内容...", me,
                                                  "取消", std::vector<std::string>{"确定"});
    // The tag is how alertViewClickedButtonAtIndex tells which question was answered, so a new
    // alert with this delegate needs a tag of its own.
    alert->tag = kBlockAlert;
    alert->show();
}

void DiscussDetailController::report() {
    auto card = ReportView::initWithFrame({0, 0, 268, 300});
    card->delegate = std::static_pointer_cast<ReportDelegate>(self());
    // Kept in a member so that dismissReportView can close the card once a reason has been sent.
    alertController = std::make_shared<PopupController>(card);
    alertController->closesOnBackgroundTap = true;
    alertController->showOver(*view());
}

void DiscussDetailController::reportWithReason(const std::string& reason, std::int32_t reportID) {
    // Without a reason the card stays open, so one can still be picked.
    if (reason.empty()) {
        kit::ProgressHUD::showErrorWithStatus("请选择举报理由");
        return;
    }
    kit::ProgressHUD::showWithStatus("举报中...");
    // The handlers hold nothing of the screen, so the result is shown even if the reader has left
    // in the meantime.
    ReportRequest::reportPostWithUid(
        hasPost_ ? postUID : std::string(), postID, reportID, "",
        [](kit::Value reply, kit::Value status) {
            if (accepted(reply, status)) {
                kit::ProgressHUD::showSuccessWithStatus("举报成功");
            } else {
                kit::ProgressHUD::showErrorWithStatus("举报失败");
            }
        },
        [](const kit::HttpError&) {
            // The transport has said what went wrong; the progress text must not stay.
            if (kit::ProgressHUD::status() == "举报中...") kit::ProgressHUD::dismiss();
        });
    // The card closes as soon as the request is out; the answer is shown by the progress display.
    dismissReportView();
}

void DiscussDetailController::dismissReportView() {
    // May be called with no card open. The reset drops the popup, and the next report makes a new
    // one.
    if (alertController) alertController->dismiss();
    alertController.reset();
}

// ---- A moderator deletes a floor ----

void DiscussDetailController::deleteComment(const kit::IndexPath& path) {
    // One sheet at a time: the flag stays up until actionSheetDidDismiss, so another request
    // meanwhile does not replace the floor being handled.
    if (showActionsheet) return;
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(discussDetailTable->cellForRow(path));
    if (!cell || !cell->post()) return;
    handlePath = path;
    // The floor itself is kept, not just its row, because the rows may move before the moderator
    // has answered both questions.
    handlePost = cell->post();
    showActionsheet = true;
    auto sheet = std::make_shared<kit::ActionSheet>("", std::static_pointer_cast<kit::ActionSheetDelegate>(self()), "取消",
                                                    "", std::vector<std::string>{"删评论"});
    sheet->tag = kDeleteSheet;
    sheet->show();
}

void DiscussDetailController::actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int buttonIndex) {
    // The sheet's delete entry is button 0, while the alerts' confirming button is 1. A second
    // question follows, so a single tap does not delete.
    if (sheet.tag != kDeleteSheet || buttonIndex != 0) return;
    auto alert = std::make_shared<kit::AlertView>("提示", "您确定要删除此条评论吗？",
                                                  std::static_pointer_cast<kit::AlertViewDelegate>(self()), "取消",
                                                  std::vector<std::string>{"确定"});
    alert->tag = kDeleteAlert;
    alert->show();
}

void DiscussDetailController::actionSheetDidDismiss(kit::ActionSheet& sheet, int) {
    // Runs on dismissal whichever button was chosen, so a cancelled sheet also lets the next one
    // open.
    if (sheet.tag == kDeleteSheet) showActionsheet = false;
}

void DiscussDetailController::removeFloor(std::int32_t floorNumber) {
    // By number: the rows may have changed since the sheet opened.
    kit::Array& rows = dataArray.arr();
    const auto found = std::find_if(rows.begin(), rows.end(), [floorNumber](const kit::Value& row) {
        return row.get("index").intValue() == floorNumber;
    });
    // The floor may be gone already, for example when another page was loaded since; then nothing
    // needs a new layout.
    if (found == rows.end()) return;
    rows.erase(found);
    layoutPage();
}

void DiscussDetailController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int buttonIndex) {
    // Button 0 is the cancel button in the alerts made here, so the cases below handle a confirmed
    // answer.
    if (buttonIndex != 1) return;
    std::weak_ptr<DiscussDetailController> weak = self();
    switch (alert.tag) {
        case kDeleteAlert: {
            if (!handlePost) return;
            // Copied so that the answer removes the floor that was confirmed, even if handlePost
            // names another one by then.
            const std::int32_t floor = handlePost->index;
            WebService::handlePostWithEtype(
                12, identityPlateID, postID, "", floor,
                [weak, floor](kit::Value reply, kit::Value status) {
                    // A refusal shows the service's own message and leaves the row in the list;
                    // the row goes after the service has accepted.
                    if (!accepted(reply, status)) {
                        kit::ProgressHUD::showErrorWithStatus(reply.get("message").stringValue());
                        return;
                    }
                    // Shown whether or not the screen still exists, while the row is removed from
                    // a living screen.
                    kit::ProgressHUD::showSuccessWithStatus("删除成功");
                    if (auto s = weak.lock()) s->removeFloor(floor);
                },
                [](const kit::HttpError&) {});
            break;
        }
        case kAuthorBlockedAlert:
            // An anonymous author's profile is not opened, as in tapPostImage.
            if (post_ && post_->isAnonymous) {
                kit::ProgressHUD::showErrorWithStatus("该用户已匿名");
            } else {
                getUserInfo(postUID);
            }
            break;
        case kBlockAlert:
            // On disk before the screen goes.
            BlockModel::writeBlockingWithPostID(postID);
            // The reader leaves the post just blocked; without a navigation controller the block
            // is still written.
            if (auto nav = navigationController()) nav->popViewController(true);
            break;
        default:
            break;
    }
}

// ---- Authors, cars, boards ----

void DiscussDetailController::tapPostImage() {
    // getUserInfo makes no check of its own, so whoever calls it has to stop at anonymous authors
    // first, as this method and tapView do.
    if (post_ && post_->isAnonymous) {
        kit::ProgressHUD::showErrorWithStatus("该用户已匿名");
        return;
    }
    getUserInfo(postUID);
}

void DiscussDetailController::tapView(const DiscussCommentPost& floor) {
    // The flag is the floor's own: a reply can be anonymous under a post that is not, and the
    // other way round.
    if (floor.isAnonymous) {
        kit::ProgressHUD::showErrorWithStatus("该用户已匿名");
        return;
    }
    getUserInfo(floor.uid);
}

void DiscussDetailController::getUserInfo(const std::string& userID) {
    // Without a navigation controller the tap does nothing.
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "userInfo", "个人资料", kit::Value{{"userID", userID}});
}

void DiscussDetailController::selectAsociateCarID(std::int64_t carID, const std::string& name, std::int64_t carType) {
    auto nav = navigationController();
    if (!nav) return;
    const std::string id = kit::text::format("%lld", static_cast<long long>(carID));
    // Type 1 opens the car series screen, and any other value opens the model's parameters. The
    // two screens take different key names, and both get the ID as text.
    if (carType == 1) {
        ScreenRouter::push(*nav, "carSeries", name, kit::Value{{"seriesId", id}, {"seriesName", name}});
    } else {
        ScreenRouter::push(*nav, "carModelParams", name, kit::Value{{"modelId", id}, {"modelName", name}});
    }
}

void DiscussDetailController::selectTag(std::int64_t tagID, const std::string& name) {
    if (auto nav = navigationController()) {
        // Here the ID goes along as a number, unlike the car screens above, which get text.
        ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", tagID}, {"platename", name}});
    }
}

void DiscussDetailController::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    // Takes a player rather than returning one: the cell that starts a clip hands it over, and it
    // replaces the one held before.
    currentVoiceView = player;
}

}  // namespace client
