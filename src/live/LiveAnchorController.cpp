/*
 * Runs a broadcast from preview to summary. With a rate given, the publisher is set up and started
 * while the view loads; without one, that waits for the room's details and their stored rate.
 * Going on air is first reported to the server, and publishing begins only when the reply confirms
 * it. Ending runs from the close button through an alert to the server, whose confirmation brings
 * up the summary, and its button leaves the room. Going to the background only stops publishing,
 * and coming back starts it again unless isCompleteLive is set.
 */
#include "src/live/LiveAnchorController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/EndLiveView.h"
#include "src/live/LiveListController.h"
#include "src/net/WebService.h"
#include "src/session/Users.h"

namespace client {

namespace {

const char* const kAnchorPage = "Live_Anchor_Page";
constexpr double kButtonSide = 32;
constexpr float kMicGain = 2.0f;

// The encoder takes even sizes only.
double evenPixels(double points) { return 2 * std::round(points / 2); }

}  // namespace

// The publisher is shared and may outlive this controller, so its link back is cut here.
LiveAnchorController::~LiveAnchorController() {
    if (manager) manager->delegate.reset();
}

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or destructor.
std::shared_ptr<LiveAnchorController> LiveAnchorController::self() {
    return std::static_pointer_cast<LiveAnchorController>(shared_from_this());
}

// Clamps in 64 bits before narrowing, so a huge rate cannot wrap: 0 gives 250000, 50000 gives
// 100000 and 9000000 gives 4000000.
int LiveAnchorController::saneBitrate(std::int64_t asked) {
    if (asked <= 0) return kStandardBitrate;
    return int(std::clamp<std::int64_t>(asked, kLowestBitrate, kHighestBitrate));
}

std::string LiveAnchorController::ingestUrl() { return kit::Settings::string("live.push_base") + "/" + Users::getUID(); }

void LiveAnchorController::viewDidLoad() {
    // A room without a chat id uses the broadcaster's own uid, and it is set before the base class
    // loads.
    if (chatRoomId.empty()) chatRoomId = Users::getUID();
    LiveBaseController::viewDidLoad();
    addObservers();
    initTopView();
    if (liveRate > 0) {
        loadStreamingScreen(liveRate);
        startLive();
    }
    // The preview goes in at the very back, so the bottom bar is put just above it. With no
    // publisher yet, the bar goes to the front, and getLiveInformation places it again once the
    // preview exists.
    if (manager) {
        view()->insertSubviewAbove(bottomView, manager->previewView());
    } else {
        view()->bringSubviewToFront(bottomView);
    }
    isCompleteLive = false;
    getLiveInformation();
}

// The observers hold the controller weakly, so being registered does not keep it alive. The tokens
// are kept in appObservers_ for as long as the controller lives.
void LiveAnchorController::addObservers() {
    std::weak_ptr<LiveAnchorController> weak = self();
    auto& center = kit::NotificationCenter::defaultCenter();
    appObservers_.push_back(
        center.addObserver(kit::Application::didEnterBackgroundNotification, [weak](const kit::Notification&) {
            // 0 leaves the server untold: the room has not ended, only its stream has paused.
            if (auto s = weak.lock()) s->stopLive(0);
        }));
    appObservers_.push_back(
        center.addObserver(kit::Application::willEnterForegroundNotification, [weak](const kit::Notification&) {
            auto s = weak.lock();
            // Once the summary is up the room is over, and returning to the application must not
            // put it on air again.
            if (s && !s->isCompleteLive) s->startLive();
        }));
}

void LiveAnchorController::viewDidAppear(bool animated) {
    LiveBaseController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kAnchorPage);
}

void LiveAnchorController::viewDidDisappear(bool animated) {
    LiveBaseController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kAnchorPage);
    // Leaving the screen gives up the publisher. Later callbacks may therefore find manager null,
    // which is why they test it before use.
    if (manager) {
        manager->delegate.reset();
        manager.reset();
    }
}

void LiveAnchorController::initTopView() {
    const double w = kit::Screen::main().width;
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, w, kTopBarHeight});
    view()->addSubview(topView);
    liveAnchorView = std::make_shared<LiveAnchorView>(kit::Rect{10, 35, 170, 70});
    std::weak_ptr<LiveAnchorController> weak = self();
    liveAnchorView->focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->focusAnchor();
    });
    kit::ImageLoader::shared().setImage(liveAnchorView->imageView->headImageView, Users::headString());
    liveAnchorView->nicknameLabel->setText(Users::nickname());
    topView->addSubview(liveAnchorView);
    // The order matters: the index is added to kCameraTag, giving 100, 101 and 102, the tags that
    // back() switches on.
    const char* images[] = {"di_live_anchor_camera", "di_live_view_hide", "di_live_close"};
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        button->tag = kCameraTag + i;
        // On a screen 375 wide the buttons start at 249, 291 and 333. They are 10 points apart and
        // the last ends 10 points from the edge.
        button->setFrame({w - 94 + 42.0 * i - kButtonSide, 40, kButtonSide, kButtonSide});
        button->setBackgroundImage(kit::Image::named(images[i], {kButtonSide, kButtonSide}));
        button->titleLabel()->font = kit::Font::system(12);
        button->layer().cornerRadius = 16;
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            if (auto s = weak.lock()) s->back(static_cast<kit::Button&>(sender));
        });
        topView->addSubview(button);
    }
}

// The base class goes first, so the header shows timerCount as that call leaves it.
void LiveAnchorController::timerCountDown() {
    LiveBaseController::timerCountDown();
    if (liveAnchorView) liveAnchorView->timeLabel->setText(timeFormate(double(timerCount)));
}

void LiveAnchorController::back(kit::Button& button) {
    // The selected flag is the button's only memory of its state: the camera and hide cases read
    // it after the flip, so the first tap sees true and the second false.
    button.setSelected(!button.isSelected());
    switch (button.tag) {
        case kCameraTag:
            if (manager) manager->setCameraState(button.isSelected() ? 0 : 1);
            break;
        case kHideTag:
            button.setBackgroundImage(
                kit::Image::named(button.isSelected() ? "di_live_view_show" : "di_live_view_hide", {kButtonSide, kButtonSide}));
            bottomView->hidden = button.isSelected();
            roomTable->hidden = button.isSelected();
            break;
        case kCloseTag: {
            // Nothing stops yet: the broadcast ends only when this alert reports index 1 to
            // alertViewClickedButtonAtIndex.
            auto alert = std::make_shared<kit::AlertView>("提示", "您确定要结束本场直播吗？",
                                                          std::static_pointer_cast<kit::AlertViewDelegate>(self()),
                                                          "继续直播", std::vector<std::string>{"结束直播"});
            alert->tag = kEndAlertTag;
            alert->show();
            break;
        }
        default: break;
    }
}

void LiveAnchorController::loadStreamingScreen(int bitRate) {
    // The publisher is created only if there is none; an existing one is configured again with the
    // new rate.
    if (!manager) {
        manager = std::make_shared<kit::LivePublisher>();
        manager->delegate = std::static_pointer_cast<kit::LivePublisherDelegate>(self());
    }
    const kit::Rect b = view()->bounds();
    // Sizes are rounded to the nearest even number: 375 by 667 points becomes 376 by 668.
    manager->configure({evenPixels(b.width), evenPixels(b.height)}, kFrameRate, saneBitrate(bitRate), true);
    manager->setPreviewFrame(b);
    manager->setOrientationLocked(true);
    manager->setManualFocusEnabled(true);
    // Index 0 puts the preview behind every other subview, so chat and buttons stay visible.
    view()->insertSubview(manager->previewView(), 0);
}

void LiveAnchorController::getLiveInformation() {
    kit::ProgressHUD::showWithStatus("数据获取中");
    std::weak_ptr<LiveAnchorController> weak = self();
    WebService::checkLiveAvailabelLiveID(
        liveID,
        [weak](kit::Value reply, kit::Value) {
            // Dismissed before the controller is looked up, so the progress display goes away even
            // if the screen is already gone.
            kit::ProgressHUD::dismiss();
            auto s = weak.lock();
            if (!s) return;
            // Both the outer status and the one inside result must be 1; otherwise the room keeps
            // what it was opened with.
            if (reply.get("result").get("status").intValue() != 1 || reply.get("status").intValue() != 1) return;
            s->liveModel = std::make_shared<LiveListModel>(reply.get("liveShowDetail"));
            s->liveTitle = s->liveModel->title.stringValue();
            // Broadcasters do not follow themselves, so the header loses its follow button.
            if (s->liveAnchorView && s->liveAnchorView->focusBtn) s->liveAnchorView->focusBtn->removeFromSuperview();
            // Only a room opened without a rate gets here with no publisher set up. The stored
            // rate is clamped before it becomes an int, and a 0 turns into the standard rate in
            // saneBitrate.
            if (s->liveRate <= 0) {
                s->loadStreamingScreen(int(std::clamp<std::int64_t>(s->liveModel->rate, 0, kHighestBitrate)));
                if (s->bottomView) s->view()->insertSubviewAbove(s->bottomView, s->manager->previewView());
                s->startLive();
            }
        },
        [](const kit::HttpError&) { kit::ProgressHUD::dismiss(); });
}

void LiveAnchorController::startLive() {
    std::weak_ptr<LiveAnchorController> weak = self();
    WebService::updateLiveStatus(
        2, liveID,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            // Here the outer status must be 2, the value just asked for, while the inner one must
            // be 1.
            if (reply.get("result").get("status").intValue() != 1 || reply.get("status").intValue() != 2) {
                kit::ProgressHUD::showErrorWithStatus(reply.get("message").stringValue());
                return;
            }
            // The clock and the stream both wait for the server's yes. The publisher is tested
            // because the screen may have disappeared while the request ran.
            s->timerCountDown();
            s->liveUrl = ingestUrl();
            if (s->manager) s->manager->startPublishing(s->liveUrl);
        },
        [](const kit::HttpError&) {});
}

void LiveAnchorController::stopLive(int tell) {
    if (tell == 1) {
        std::weak_ptr<LiveAnchorController> weak = self();
        WebService::updateLiveStatus(
            3, liveID,
            [weak](kit::Value reply, kit::Value) {
                auto s = weak.lock();
                if (!s) return;
                // The summary depends on the server echoing 3, the status sent, and its figures
                // come from this same reply.
                if (reply.get("status").intValue() == 3) {
                    s->showSummary(reply);
                    return;
                }
                kit::ProgressHUD::showErrorWithStatus(reply.get("message").stringValue());
            },
            [](const kit::HttpError&) {});
    }
    // Publishing stops right away for any value of tell, without waiting for the reply.
    if (manager) manager->stopPublishing();
}

// Returns to the first room list found in the navigation stack, or to the root screen if there is
// none.
void LiveAnchorController::endLive() {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        if (std::dynamic_pointer_cast<LiveListController>(screen)) {
            nav->popToViewController(screen, true);
            return;
        }
    }
    nav->popToRootViewController(true);
}

void LiveAnchorController::connectionStatusChanged(int state) {
    if (state == int(kit::LivePublisherState::Started)) {
        // The gain is set each time the publisher reports that it has started, so a restart after
        // the background gets it too.
        if (manager) manager->setMicGain(kMicGain);
    } else if (state == int(kit::LivePublisherState::Error)) {
        auto alert = std::make_shared<kit::AlertView>("提示", "您直播的速度太快啦，请一分钟后再开启直播.",
                                                      std::static_pointer_cast<kit::AlertViewDelegate>(self()), "确定");
        alert->tag = kPublisherAlertTag;
        alert->show();
    }
}

// The tag tells the two alerts apart. The ending alert acts only on index 1, while the publisher's
// alert leaves the screen whichever button is tapped.
void LiveAnchorController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) {
    if (alert.tag == kEndAlertTag && index == 1) {
        stopLive(1);
    } else if (alert.tag == kPublisherAlertTag) {
        if (auto nav = navigationController()) nav->popViewController(true);
    }
}

void LiveAnchorController::showSummary(const kit::Value& reply) {
    // Set before anything else, so that the foreground observer no longer restarts the stream.
    isCompleteLive = true;
    stopTicking();
    auto summary = std::make_shared<EndLiveView>(view()->bounds());
    summary->timeLabel->setText(liveAnchorView ? liveAnchorView->timeLabel->text() : "");
    std::weak_ptr<LiveAnchorController> weak = self();
    summary->completeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->endLive();
    });
    // A duration past the 32-bit range reads as the longest one.
    const std::int64_t ms = std::clamp<std::int64_t>(reply.get("duration").integerValue(), 0, INT32_MAX);
    // A negative duration was raised to 0 and shows as "00:00"; the longest one shows as
    // "35791:23".
    summary->setLiveTime(std::int32_t(ms), reply.get("viewership").integerValue());
    view()->addSubview(summary);
    endLiveView = summary;
}

}  // namespace client
