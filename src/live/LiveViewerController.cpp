/*
 * Runs the room screen from opening to leaving, for live broadcasts and, with a nonzero vodStyle,
 * for replays. Loading builds the top bar and asks the server for admission; an admitted reply
 * fills the model and header, then starts the player and then the stored comments. Those comments
 * float by as timed steps, each full page asking for the next. Server callbacks hold the screen
 * weakly and do nothing once it is gone. Leaving sets left_, cancels the waiting steps, gives the
 * network callback back and tears the player down.
 */
#include "src/live/LiveViewerController.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/live/LiveCommentView.h"
#include "src/live/LiveStatusView.h"
#include "src/net/AccountRequest.h"
#include "src/net/WebService.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/PopupController.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr int kLayerToggleTag = 100;
constexpr int kCloseTag = 101;
constexpr double kTopButtonSize = 32;
constexpr double kCardWidth = 268;
constexpr double kCardHeight = 255;
const kit::Color kCardFollowedGrey = kit::Color::rgb(179, 179, 179);
const kit::Color kCardFollowOrange = kit::Color::rgb(255, 132, 0);

// The header's count line: any number of lines, as wide as its text plus 20.
void fitCountLabel(kit::Label& label, const std::string& text) {
    label.setText(text);
    label.numberOfLines = 0;
    const kit::Rect f = label.frame();
    // With no limit on the width, the measured size is the text's natural width: 120 gives a frame
    // 140 wide.
    const double fits = label.sizeThatFits({kit::TextMetrics::unlimited, f.height}).width;
    label.setFrame({f.x, f.y, fits + 20, f.height});
}

}  // namespace

LiveViewerController::LiveViewerController() = default;

LiveViewerController::~LiveViewerController() {
    // The list is already empty if viewDidDisappear saw the screen leave; this catches a screen
    // released without that.
    for (kit::TimerId id : bulletSteps_) kit::RunLoop::main().cancel(id);
    // A player still held is dropped; its own release stops it.
}

std::string LiveViewerController::pageName() const {
    return vodStyle != 0 ? "Live_Viewer_Vod_Page" : "Live_Viewer_Page";
}

// The order counts: requestServer starts the spinner, so that must exist first, and the reply
// writes into the header that initTopView makes.
void LiveViewerController::viewDidLoad() {
    LiveBaseController::viewDidLoad();
    initTopView();
    hasPlayed_ = false;
    loadIndicatorView = std::make_shared<kit::ActivityIndicator>();
    loadIndicatorView->setFrame({0, 0, 30, 30});
    loadIndicatorView->setCenter(view()->center());
    view()->addSubview(loadIndicatorView);
    requestServer();
    traceNetWork();
}

void LiveViewerController::viewDidAppear(bool animated) {
    LiveBaseController::viewDidAppear(animated);
    kit::Analytics::pageBegin(pageName());
}

void LiveViewerController::initTopView() {
    const double w = kit::Screen::main().width;
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, w, kTopBarHeight});
    view()->addSubview(topView);
    liveAnchorView = std::make_shared<LiveAnchorView>(kit::Rect{10, 35, 170, 70});
    auto weak = weakSelf<LiveViewerController>(this);
    liveAnchorView->focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->focusAnchor();
    });
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->lookInfo();
    });
    liveAnchorView->imageView->userInteractionEnabled = true;
    liveAnchorView->imageView->addGestureRecognizer(tap);
    topView->addSubview(liveAnchorView);
    // A room dictionary passed at opening fills the header before the server answers.
    // setAnchorData also writes to backImageView, which must exist by now.
    if (liveModel) setAnchorData();

    struct TopButton {
        int tag;
        double x;
        const char* image;
        const char* identifier;
    };
    // On a screen 375 wide the buttons start at 291 and 333; being 32 wide, they have 10 between
    // them and 10 to the right edge.
    const TopButton buttons[] = {
        {kLayerToggleTag, w - 84, vodStyle != 0 ? "di_live_barrage_on" : "di_live_view_hide", "layerToggle"},
        {kCloseTag, w - 42, "di_live_close", "closeLive"},
    };
    for (const TopButton& b : buttons) {
        auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        button->setFrame({b.x, 40, kTopButtonSize, kTopButtonSize});
        button->titleLabel()->font = kit::Font::system(12);
        // Half of the button's size of 32, which makes it a circle.
        button->layer().cornerRadius = 16;
        button->tag = b.tag;
        button->accessibilityIdentifier = b.identifier;
        button->setBackgroundImage(kit::Image::named(b.image));
        // The handler is stored in the button itself; a strong capture would make the button keep
        // itself alive.
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, weakButton] {
            auto self = weak.lock();
            auto sender = weakButton.lock();
            if (self && sender) self->back(*sender);
        });
        topView->addSubview(button);
    }
}

void LiveViewerController::initBottomView() {
    // A live room takes the base class's bottom layer. A replay builds its own, and its tool bar
    // and comment button go on the screen's view, so they stay when the layer toggle hides
    // bottomView.
    if (vodStyle == 0) {
        LiveBaseController::initBottomView();
        return;
    }
    const double sw = kit::Screen::main().width;
    const double sh = kit::Screen::main().height;
    bottomView = std::make_shared<kit::View>(kit::Rect{0, 0, sw, sh});
    view()->addSubview(bottomView);
    // On a screen 375 wide the tool bar is 290 wide and runs from 16 to 306; the comment button
    // starts at 316 and ends 16 before the edge.
    const double w = double(float(sw) - 85.0f);
    toolView = std::make_shared<kit::View>(kit::Rect{16, sh - 40, w, 32});
    toolView->layer().cornerRadius = 4;
    toolView->backgroundColor = kit::Color::gray(0, 0.5);
    view()->addSubview(toolView);

    auto weak = weakSelf<LiveViewerController>(this);
    playBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    playBtn->setFrame({0, 0, 32, 32});
    playBtn->setImage(kit::Image::named("di_live_vod_play"));
    playBtn->accessibilityIdentifier = "vodPlay";
    playBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->changevodStatus();
    });
    toolView->addSubview(playBtn);

    // Play button, slider and time label fill the bar exactly: at a width of 290 that is 32 + 194
    // + 64.
    progressSlider = std::make_shared<kit::Slider>(kit::Rect{32, 0, w - 96, 32});
    progressSlider->minimumTrackTintColor = kit::Color::rgb(255, 205, 52);
    progressSlider->addTarget(this, kit::ControlEvent::ValueChanged, [weak] {
        if (auto self = weak.lock()) self->changeVodProgress();
    });
    toolView->addSubview(progressSlider);

    progressLabel = std::make_shared<kit::Label>(kit::Rect{w - 64, 0, 64, 32});
    progressLabel->setText("00:00:00");
    progressLabel->textAlignment = kit::TextAlignment::Center;
    progressLabel->font = kit::Font::system(12);
    progressLabel->textColor = kit::Color::white();
    toolView->addSubview(progressLabel);

    commentBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    commentBtn->setFrame({sw - 59, sh - 40, 43, 32});
    commentBtn->setImage(kit::Image::named("di_vod_comment_btn"));
    commentBtn->accessibilityIdentifier = "vodComment";
    commentBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->showCommentView();
    });
    view()->addSubview(commentBtn);
}

// Decides whether the room opens at all. Admission leads on to header, player and comments; a
// refusal shows an alert whose button leaves the screen; a failed request only stops the spinner.
void LiveViewerController::requestServer() {
    loadIndicatorView->startAnimating();
    auto weak = weakSelf<LiveViewerController>(this);
    WebService::checkLiveAvailabelLiveID(
        liveID,
        [weak](kit::Value reply, kit::Value status) {
            auto self = weak.lock();
            if (!self) return;
            // A room record that is no dictionary admits nobody: there is nothing to play.
            const bool admitted = reply["result"]["status"].intValue() == 1 && status.intValue() == 1 &&
                                  reply["liveShowDetail"].isDict();
            // refreshUI must run before initLivePlayerView, which reads the stream address and the
            // recording's id from the new liveModel.
            if (admitted) {
                self->liveAnchorView->focusBtn->setSelected(reply["relation"].intValue() != 0);
                self->setFocusStatus();
                self->refreshUI(reply["liveShowDetail"]);
                self->initLivePlayerView();
                self->requestDataWithPage(1);
                return;
            }
            self->loadIndicatorView->stopAnimating();
            // A missing message and an empty one both give way to the general text.
            const std::string message = reply.has("message") && !reply["message"].stringValue().empty()
                                            ? reply["message"].stringValue()
                                            : "暂时不能进入该直播";
            auto alert = std::make_shared<kit::AlertView>("提醒", message,
                                                          std::weak_ptr<kit::AlertViewDelegate>(self), "确定");
            alert->show();
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->loadIndicatorView->stopAnimating();
        });
}

void LiveViewerController::alertViewClickedButtonAtIndex(kit::AlertView&, int) {
    // Portrait is forced before the pop, so the screen underneath comes back upright; back() keeps
    // the same order.
    portraitOrientation();
    if (auto nav = navigationController()) nav->popViewController(true);
}

void LiveViewerController::portraitOrientation() {
    kit::DeviceOrientation::force(kit::InterfaceOrientation::Portrait);
}

void LiveViewerController::refreshUI(const kit::Value& room) {
    // The server's record replaces a model that was passed in at opening.
    liveModel = std::make_shared<LiveListModel>(room);
    const std::string anchor = liveModel->uid.stringValue();
    // Anchors cannot follow themselves, so the button goes when the ids agree. An empty uid is not
    // taken as a match, whatever getUID returns.
    if (!anchor.empty() && Users::getUID() == anchor) liveAnchorView->focusBtn->removeFromSuperview();
    liveTitle = liveModel->title.stringValue();
    // Overwrites the chatRoomId given by the router: from here on the anchor's uid names the chat
    // room.
    chatRoomId = liveModel->uid.stringValue();
    if (vodStyle == 0) connectChatRoom(chatRoomId);
    setAnchorData();
}

// May run twice, with the opening dictionary and then with the server's record, so it sets each
// field anew. Without a badge the image is set to null, which clears an earlier one.
void LiveViewerController::setAnchorData() {
    kit::ImageLoader::shared().setImage(backImageView, liveModel->coverUrl.stringValue());
    kit::ImageLoader::shared().setImage(liveAnchorView->imageView->headImageView, liveModel->headUrl.stringValue());
    // An expert gets the expert badge whatever the identityType; that number is looked at only for
    // others.
    const char* badge = liveModel->isExpert                 ? "di_identity_expert"
                        : liveModel->identityType == 1 ? "di_identity_manage"
                        : liveModel->identityType == 2 ? "di_identity_vice_manage"
                                                       : nullptr;
    liveAnchorView->imageView->idImageView->image = badge ? kit::Image::named(badge) : nullptr;
    liveAnchorView->nicknameLabel->setText(liveModel->nickname.stringValue());
    // An unparsable show time counts from now.
    const auto shown = kit::DateFormat::parse(liveModel->createTime.stringValue(), "yyyy-MM-dd HH:mm:ss");
    const double since = shown ? std::trunc(kit::Clock::now() - *shown) : 0;
    // A show time 90.7 seconds ago gives 90, one in the future gives 0. The finite test stands
    // before the cast because converting an infinite or undefined double to an integer has no
    // defined result.
    originTime_ = std::isfinite(since) && since > 0 ? std::int64_t(since) : 0;
}

void LiveViewerController::connectChatRoom(const std::string& roomId) {
    // Replays have no chat connection, and the test here holds for callers other than refreshUI
    // too.
    if (vodStyle == 0) LiveBaseController::connectChatRoom(roomId);
}

void LiveViewerController::timerCountDown() {
    // A replay shows its stored viewer number, or 0 while there is no model, and skips the base
    // class's work altogether.
    if (vodStyle != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "历史观看人数:%" PRId64, liveModel ? liveModel->viewernumber : 0);
        fitCountLabel(*liveAnchorView->numberLabel, text);
        return;
    }
    LiveBaseController::timerCountDown();
    if (!liveModel || liveModel->liveStatus != LiveListModel::Booked) return;
    // With orderInternal 600 and timerCount 590 the overlay shows 10 seconds. Once the difference
    // falls below 1 the countdown gives way to state 0.
    const std::int64_t remaining = liveModel->orderInternal - timerCount;
    auto overlay = liveStatusView();
    if (remaining >= 1) {
        overlay->countLabel->setText(timeFormate(double(remaining)));
    } else {
        overlay->showLiveStatus(0);
    }
}

// ---- stored comments as bullets ----

void LiveViewerController::requestDataWithPage(std::int64_t page) {
    // The screen may still be alive after the user has left it, so this test ends the chain of
    // pages.
    if (left_) return;
    auto weak = weakSelf<LiveViewerController>(this);
    WebService::getLiveCommentWithPage(
        page, liveID,
        [weak, page](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self || reply["result"]["status"].intValue() != 1) return;
            const kit::Value& list = reply["liveShowCommentDetails"];
            // Only the first page is kept for the comment sheet; later pages pass by as bullets
            // and are not stored.
            if (page == 1 && list.isArray()) {
                if (self->commentDataSource) {
                    *self->commentDataSource = list;
                } else {
                    self->commentDataSource = std::make_shared<kit::Value>(list);
                }
            }
            self->presentDanMuWithData(list, page);
        },
        [](const kit::HttpError&) {});
}

void LiveViewerController::presentDanMuWithData(const kit::Value& list, std::int64_t page) {
    // Tested again here, since the user may have left while the reply was on its way.
    if (!list.isArray() || left_) return;
    auto weak = weakSelf<LiveViewerController>(this);
    auto& loop = kit::RunLoop::main();
    // Each step forgets its own id once it ran; leaving cancels the rest.
    auto step = [this, weak, &loop](double delay, std::function<void(LiveViewerController&)> fn) {
        // The callback must know its own id, but schedule returns it only after the callback has
        // been made; both therefore share it through this pointer.
        auto id = std::make_shared<kit::TimerId>(0);
        *id = loop.schedule(delay, [weak, id, fn] {
            auto self = weak.lock();
            if (!self) return;
            std::erase(self->bulletSteps_, *id);
            fn(*self);
        });
        bulletSteps_.push_back(*id);
    };
    const std::size_t n = list.arr().size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied into the step, which runs long after the reply has gone.
        kit::Value comment = list.at(i);
        // Comment 0 appears at once, comment 1 after 3 seconds, comment 2 after 6.
        step(double(float(i) * 3.0f), [comment](LiveViewerController& self) { self.presentDanWithDic(comment); });
    }
    // A full page suggests that more follow, so the next is asked for after a delay that grows
    // with the number of comments. A shorter page is taken as the last and ends the chain.
    if (n >= kCommentPage) {
        step(double(n) * kBulletSpacing, [page](LiveViewerController& self) { self.requestDataWithPage(page + 1); });
    }
}

void LiveViewerController::presentDanWithDic(const kit::Value& comment) {
    // An entry that is no dictionary is passed over, and its 3 seconds stay empty.
    if (!comment.isDict()) return;
    presentDanMuUrl(comment["icon"].stringValue(), comment["content"].stringValue(), comment["nickname"].stringValue());
}

// ---- the replay comment sheet ----

std::shared_ptr<LiveCommentView> LiveViewerController::liveCommentView() {
    // Made at the first opening with the liveID and the comments held by then; later openings show
    // the same sheet.
    if (!commentView_) {
        const double w = kit::Screen::main().width, h = kit::Screen::main().height;
        commentView_ = LiveCommentView::make(kit::Rect{0, 0, w, h});
        commentView_->liveID = liveID;
        commentView_->setDataSource(commentDataSource);
        view()->addSubview(commentView_);
    }
    return commentView_;
}

void LiveViewerController::showCommentView() { liveCommentView()->show(); }

// ---- anchor card and following ----

void LiveViewerController::lookInfo() {
    // A new card for each tap. It takes over the badge already shown in the header, and the rest
    // arrives with the reply to loadUserInfo.
    anchorInfoView_ = std::make_shared<AnchorInfo>(kit::Rect{0, 0, kCardWidth, kCardHeight});
    anchorInfoView_->headImg->idImageView->image = liveAnchorView->imageView->idImageView->image;
    anchorInfoView_->delegate = std::weak_ptr<AttentionDelegate>(weakSelf<LiveViewerController>(this).lock());
    alert_ = std::make_shared<PopupController>(anchorInfoView_);
    alert_->closesOnBackgroundTap = true;
    alert_->showOver(*view());
    loadUserInfo();
}

void LiveViewerController::loadUserInfo() {
    if (!liveModel) return;
    auto weak = weakSelf<LiveViewerController>(this);
    WebService::getUserInfomationWithUserID(
        liveModel->uid.stringValue(),
        [weak](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            // relationWithCard asks for this data too and allows for there being no card, hence
            // the second test.
            if (self && self->anchorInfoView_) self->anchorInfoView_->setInfoWithDic(reply["user_info"]);
        },
        [](const kit::HttpError&) {});
}

void LiveViewerController::attentionBtnClickedEvent(kit::Button&, std::int64_t relation) {
    // The login check comes first; when it returns true, nothing else happens here.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (!liveModel) return;
    // Following is sent at once, while unfollowing asks first; the sheet's answer comes back
    // through actionSheetClickedButtonAtIndex.
    if (relation != 0) {
        auto sheet = std::make_shared<kit::ActionSheet>(
            liveModel->nickname.stringValue(),
            std::weak_ptr<kit::ActionSheetDelegate>(weakSelf<LiveViewerController>(this).lock()), "取消",
            "取消关注");
        sheet->showInView(view());
        return;
    }
    relationWithCard(1);
}

void LiveViewerController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) {
    // Index 0 confirms the unfollowing; any other index leaves the relation as it is.
    if (index == 0) relationWithCard(2);
}

// Sends 1 to follow or 2 to unfollow. Card and header change only after the server answers with
// status 1, so after a refusal they still show the old relation.
void LiveViewerController::relationWithCard(int opType) {
    if (!liveModel) return;
    auto weak = weakSelf<LiveViewerController>(this);
    AccountRequest::userRelationMakeWithOp_type(
        opType, liveModel->uid.stringValue(),
        [weak, opType](const kit::Value&, const kit::Value& status) {
            auto self = weak.lock();
            if (!self) return;
            if (status.intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus(opType == 1 ? "关注失败" : "取消关注失败");
                return;
            }
            // The follow can go through without a card having been opened; the header button below
            // is updated either way.
            if (auto& card = self->anchorInfoView_) {
                card->attentionBtn->setTitle(opType == 1 ? "已关注" : "立即关注");
                card->attentionBtn->setTitleColor(opType == 1 ? kCardFollowedGrey : kCardFollowOrange);
            }
            self->liveAnchorView->focusBtn->setSelected(opType == 1);
            self->setFocusStatus();
            // Fetches the card's data again, so that it agrees with the changed relation.
            self->loadUserInfo();
        },
        [](const kit::HttpError&) {});
}

// ---- the top bar ----

void LiveViewerController::back(kit::Button& sender) {
    // Flipped before the tag is looked at, so below isSelected() already means the new state: the
    // first tap on the layer toggle gives true and hides the layers.
    sender.setSelected(!sender.isSelected());
    if (sender.tag == kLayerToggleTag) {
        const bool on = sender.isSelected();
        const char* image = vodStyle != 0 ? (on ? "di_live_barrage_off" : "di_live_barrage_on")
                                          : (on ? "di_live_view_show" : "di_live_view_hide");
        sender.setBackgroundImage(kit::Image::named(image));
        bottomView->hidden = on;
        roomTable->hidden = on;
        return;
    }
    if (sender.tag == kCloseTag) {
        // Drops videoPlayer as well, so viewDidDisappear finds no player and does not call the
        // teardown again.
        tearDownPlayer(true);
        portraitOrientation();
        if (auto nav = navigationController()) nav->popViewController(true);
    }
}

// ---- leaving ----

void LiveViewerController::viewDidDisappear(bool animated) {
    LiveBaseController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(pageName());
    // Covered by another screen (the login page) the room keeps its player
    // and its bullets; leaving ends both and gives the network back to the shell.
    const bool leaving = isMovingFromParentViewController() || isBeingDismissed() || !navigationController();
    // Under a covering screen everything below stays as it is, so the room goes on when the user
    // returns.
    if (!leaving) return;
    // Set for good: a comment reply that arrives later can then schedule no new steps after the
    // cancelling below.
    left_ = true;
    for (kit::TimerId id : bulletSteps_) kit::RunLoop::main().cancel(id);
    bulletSteps_.clear();
    restoreReachability();
    // Covers the ways out other than the close button.
    if (videoPlayer) tearDownPlayer(false);
}

}  // namespace client
