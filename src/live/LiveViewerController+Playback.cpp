// The viewer's video: one player (live or replay) under the room's layers,
// play, pause and stop, the player's events and positions, seeking, the
// network's reactions and the teardown when the screen goes.

#include <cmath>
#include <mutex>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/net/Reachability.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveCommentView.h"
#include "src/live/LiveStatusView.h"
#include "src/live/LiveViewerController.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

// The video cloud's player account of the service.
constexpr const char* kPlayerAccount = "pwex3rbnq7";
constexpr double kNetToastBottom = 55;
constexpr double kNetToastSeconds = 3;
constexpr unsigned kVideoResizing = 27;

}  // namespace

// One teardown per player: whichever of the close button and the leaving
// comes first stops and unregisters it; the other finds it done.  The player
// is let go on the main loop, where its view and callbacks live.
struct LiveViewerController::Teardown {
    // Held both while the player is stopped and while it is let go, so the release cannot happen
    // in the middle of the stop.
    std::mutex mu;
    bool done = false;
    std::shared_ptr<kit::VideoPlayer> player;
};

std::string LiveViewerController::pullBase() { return kit::Settings::string("live.pull_base"); }

// Needs liveModel, which refreshUI sets just before. Puts the video layer directly above the
// background picture, then registers the player; playback begins only from a successful
// registration callback.
void LiveViewerController::initLivePlayerView() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    playerView = std::make_shared<kit::View>(kit::Rect{0, 0, w, h});
    view()->insertSubviewAbove(playerView, backImageView);
    // A uid of 42 gives the pull base followed by "/42". Only the live registration uses this
    // address; a replay is found by its recordID.
    liveUrl = pullBase() + "/" + liveModel->uid.stringValue();
    auto self = std::static_pointer_cast<LiveViewerController>(shared_from_this());
    // An existing player is used again and keeps the mode and delegate it was made with.
    if (!videoPlayer) {
        videoPlayer = std::make_shared<kit::VideoPlayer>(vodStyle == 1 ? kit::VideoPlayer::Mode::Replay
                                                                       : kit::VideoPlayer::Mode::Live);
        videoPlayer->delegate = std::weak_ptr<kit::VideoPlayerDelegate>(self);
    }
    auto video = videoPlayer->videoView();
    video->backgroundColor = kit::Color::clear();
    video->setFrame(playerView->bounds());
    video->contentMode = kit::ContentMode::ScaleToFill;
    video->autoresizingMask = kVideoResizing;
    playerView->addSubview(video);
    playerView->sendSubviewToBack(video);

    // Registration may answer after the screen has gone, so the callbacks hold it weakly and then
    // do nothing.
    std::weak_ptr<LiveViewerController> weak = self;
    if (vodStyle != 0) {
        videoPlayer->registerReplay(kPlayerAccount, liveModel->recordID.stringValue(), [weak](bool ok) {
            auto s = weak.lock();
            if (!s) return;
            if (ok) {
                kit::log::line("播放器注册成功");
                s->play();
                return;
            }
            kit::ProgressHUD::showErrorWithStatus("该视频不存在");
            s->loadIndicatorView->stopAnimating();
        });
        return;
    }
    videoPlayer->registerLive(liveUrl, [weak](bool ok) {
        auto s = weak.lock();
        if (!s) return;
        if (ok) {
            s->play();
        } else {
            s->liveStartFailed();
        }
    });
}

void LiveViewerController::play() {
    // Done ahead of the guards, so the overlay disappears even when the call goes no further.
    if (statusView_) statusView_->hidden = true;
    // A play already asked for and not yet begun is not asked for twice;
    // neither is anything played once the player went down.
    if (isPlay_ || playRequested_ || !videoPlayer || teardown_) return;
    playRequested_ = true;
    auto weak = weakSelf<LiveViewerController>(this);
    sendPlay([weak] {
        auto self = weak.lock();
        // A pause, an ending, an error or a teardown clears the flag while the player is still
        // starting. A completion that comes after that must not mark the screen as playing.
        if (!self || !self->playRequested_) return;
        self->playRequested_ = false;
        if (self->playBtn) self->playBtn->setImage(kit::Image::named("di_live_vod_pause"));
        self->isPlay_ = true;
    });
}

// Checks nothing itself: play() has made sure that there is a player and that no teardown has
// begun.
void LiveViewerController::sendPlay(std::function<void()> completion) { videoPlayer->play(std::move(completion)); }

// Dereferences the player unchecked, so a caller tests videoPlayer and teardown_ first, as
// changeVodProgress and seekToStart do.
void LiveViewerController::sendSeek(std::int64_t seconds, std::function<void()> completion) {
    videoPlayer->seek(seconds, std::move(completion));
}

// Either flag lets it through, so a play that was asked for but has not begun is called off too.
// The flags drop at once, without waiting for the player.
void LiveViewerController::pause() {
    if (!isPlay_ && !playRequested_) return;
    // During a teardown only the button and the flags change, since the player is already being
    // stopped elsewhere.
    if (videoPlayer && !teardown_) videoPlayer->pause();
    if (playBtn) playBtn->setImage(kit::Image::named("di_live_vod_play"));
    isPlay_ = false;
    playRequested_ = false;
}

// Unlike pause(), it leaves isPlay_ true until the player reports that it has stopped.
void LiveViewerController::stop() {
    if (!isPlay_ || !videoPlayer || teardown_) return;
    auto weak = weakSelf<LiveViewerController>(this);
    videoPlayer->stop([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->playBtn) self->playBtn->setImage(kit::Image::named("di_live_vod_play"));
        self->isPlay_ = false;
    });
}

void LiveViewerController::changevodStatus() {
    // A tap while a play is still pending finds isPlay_ false and goes to play(), whose guard
    // drops it.
    if (isPlay_) {
        pause();
    } else {
        play();
    }
}

void LiveViewerController::changeVodProgress() {
    // In the Normal state the slider belongs to playerPosition, which moves it only then; seeks
    // are made only in the other states, so the two do not fight over it.
    if (!progressSlider || progressSlider->state() == kit::ControlState::Normal) return;
    if (!videoPlayer || teardown_ || vodDuration_ <= 0) return;
    // The slider holds a fraction of the length: 0.25 of 200 seconds seeks to 50. Parts of a
    // second are cut off.
    const float target = float(progressSlider->value()) * float(vodDuration_);
    sendSeek(std::int64_t(std::trunc(target)), [] {});
}

void LiveViewerController::seekToStart() {
    if (!videoPlayer || teardown_) return;
    auto weak = weakSelf<LiveViewerController>(this);
    sendSeek(0, [weak] {
        // Set on completion only. From then on a further first-picture event no longer sends the
        // replay back to its start.
        if (auto self = weak.lock()) self->hasPlayed_ = true;
    });
}

std::shared_ptr<LiveStatusView> LiveViewerController::liveStatusView() {
    if (!statusView_) {
        statusView_ = std::make_shared<LiveStatusView>(kit::Rect{0, 0, 240, 120});
        // In a live room the overlay lies in bottomView, so the layer toggle hides it together
        // with the rest; a replay has it on the screen's own view. The host must exist before the
        // first call.
        const std::shared_ptr<kit::View> host = vodStyle != 0 ? view() : bottomView;
        statusView_->setCenter({host->bounds().width / 2, host->bounds().height / 2});
        // If the comment sheet is already on the same host, the overlay goes beneath it so as not
        // to cover it.
        if (commentView_ && commentView_->superview().get() == host.get()) {
            host->insertSubviewBelow(statusView_, commentView_);
        } else {
            host->addSubview(statusView_);
        }
    }
    return statusView_;
}

// Reached from a failed live registration and from a player error, for replays as well.
void LiveViewerController::liveStartFailed() {
    loadIndicatorView->stopAnimating();
    liveAnchorView->timeLabel->setText("尚未开始");
    if (liveModel && liveModel->liveStatus == LiveListModel::Booked) {
        auto overlay = liveStatusView();
        overlay->showLiveStatus(1);
        // With orderInternal 600 and timerCount 45 the line shows 555 seconds; timerCountDown
        // rewrites it later.
        overlay->countLabel->setText(timeFormate(double(liveModel->orderInternal - timerCount)));
    } else {
        liveStatusView()->showLiveStatus(0);
    }
}

// Turns the player's events into overlay, spinner and play flags. After the teardown has cut the
// delegate, the player has no way to call this screen.
void LiveViewerController::playerEvent(kit::VideoPlayer& player, int event, int errorCode,
                                       const std::string& description) {
    switch (event) {
        case kit::VideoPlayerEvent::Ended:
            kit::log::line("播放结束");
            if (vodStyle != 0) {
                liveStatusView()->showLiveStatus(3);
                if (playBtn) playBtn->setImage(kit::Image::named("di_live_vod_play"));
            } else {
                liveStatusView()->showLiveStatus(2);
            }
            // With both flags down, the play button or a network change can start the video again
            // through play().
            isPlay_ = false;
            playRequested_ = false;
            break;
        case kit::VideoPlayerEvent::SizeKnown:
            kit::log::line("width " + std::to_string(player.videoWidth()) + " height " +
                           std::to_string(player.videoHeight()));
            break;
        case kit::VideoPlayerEvent::FirstPicture:
            // hasPlayed_ turns true only when the seek is complete, so until then another first
            // picture asks for the seek again.
            if (vodStyle != 0 && !hasPlayed_) seekToStart();
            loadIndicatorView->stopAnimating();
            break;
        case kit::VideoPlayerEvent::BufferingStarted:
            kit::log::line("开始缓冲");
            loadIndicatorView->hidden = false;
            loadIndicatorView->startAnimating();
            break;
        case kit::VideoPlayerEvent::BufferingEnded:
            kit::log::line("缓冲结束");
            loadIndicatorView->stopAnimating();
            break;
        case kit::VideoPlayerEvent::SeekCompleted: kit::log::line("完成Seek操作"); break;
        case kit::VideoPlayerEvent::Error:
            kit::log::line("无媒体信息:" + std::to_string(errorCode) + ":" + description);
            // A player that failed is no longer playing; a later play may start it again.
            isPlay_ = false;
            playRequested_ = false;
            liveStartFailed();
            break;
        case 101: loadIndicatorView->stopAnimating(); break;
        default: break;
    }
}

void LiveViewerController::playerPosition(kit::VideoPlayer&, std::int64_t position, std::int64_t,
                                          std::int64_t duration) {
    if (vodStyle == 1) {
        // Stored before the slider is looked at, so a drag in progress still has a current length
        // to work with.
        vodDuration_ = duration;
        // While the slider is held, neither it nor the two time labels are moved.
        if (!progressSlider || progressSlider->state() != kit::ControlState::Normal) return;
        // Without a duration there is no fraction to show.
        if (duration <= 0) return;
        // Position 30 of 100 puts the slider at 0.3, the header at the 70 seconds left and the
        // progress label at 30.
        progressSlider->setValue(double(float(position) / float(duration)));
        liveAnchorView->timeLabel->setText(timeFormate(double(duration - position)));
        progressLabel->setText(timeFormate(double(position)));
        return;
    }
    // A live room ignores the player's position: it adds timerCount to the room's age that
    // setAnchorData worked out.
    liveAnchorView->timeLabel->setText(timeFormate(double(timerCount + originTime_)));
}

void LiveViewerController::playerContentType(kit::VideoPlayer&, int type) {
    if (type == 1) kit::log::line("正在播放正片");
    if (type == 2) kit::log::line("正在播放广告");
}

void LiveViewerController::traceNetWork() {
    auto& monitor = kit::Reachability::shared();
    // The monitor is shared and this screen takes over its callback. The earlier one is saved only
    // the first time; on a second call it would be this screen's own, and the shell's would be
    // lost.
    if (!watchingNetwork_) shellReachability_ = monitor.statusChangeBlock();
    watchingNetwork_ = true;
    auto weak = weakSelf<LiveViewerController>(this);
    monitor.setStatusChangeBlock([weak](kit::Reachability::Status status) {
        auto self = weak.lock();
        if (!self) return;
        using S = kit::Reachability::Status;
        if (status == S::NotReachable) {
            KexToast::showToastWithText("网络异常", kNetToastBottom, kNetToastSeconds);
            return;
        }
        // Any status other than NotReachable, Unknown included, asks for playback. play() drops
        // the request if there is no player yet, a play is pending or the teardown has begun.
        if (!self->isPlay_) self->play();
        if (status == S::ViaWiFi) kit::log::line("wifi的网络");
        if (status == S::ViaWWAN) KexToast::showToastWithText("移动网络连接", kNetToastBottom, kNetToastSeconds);
        if (status == S::Unknown) kit::log::line("未识别的网络");
    });
    monitor.startMonitoring();
}

void LiveViewerController::restoreReachability() {
    // Without this test a second call would put an empty callback in place of the shell's.
    if (!watchingNetwork_) return;
    watchingNetwork_ = false;
    kit::Reachability::shared().setStatusChangeBlock(std::move(shellReachability_));
    shellReachability_ = {};
}

// The close button calls this with drop true, leaving the screen with drop false. The first call
// starts the teardown; a later one only clears the request flag and, if told to, lets the
// controller's reference go.
void LiveViewerController::tearDownPlayer(bool drop) {
    if (!videoPlayer) return;
    if (!teardown_) {
        teardown_ = std::make_shared<Teardown>();
        // The record has its own reference, so the player outlives videoPlayer.reset() until the
        // background work is done.
        teardown_->player = videoPlayer;
        videoPlayer->delegate.reset();
        auto weak = weakSelf<LiveViewerController>(this);
        std::shared_ptr<Teardown> td = teardown_;
        kit::dispatch::background(
            [td, weak] {
                std::lock_guard<std::mutex> lock(td->mu);
                if (td->done) return;
                td->player->stop([weak] {
                    auto self = weak.lock();
                    if (!self) return;
                    if (self->playBtn) self->playBtn->setImage(kit::Image::named("di_live_vod_play"));
                    self->isPlay_ = false;
                });
                td->player->unregister();
                td->done = true;
            },
            [td] {
                std::lock_guard<std::mutex> lock(td->mu);
                // Lets go of the record's reference only; with drop false the controller still
                // holds one until it ends itself.
                td->player.reset();
            });
    }
    // Keeps a play completion that arrives late from setting isPlay_ again.
    playRequested_ = false;
    if (drop) videoPlayer.reset();
}

}  // namespace client
