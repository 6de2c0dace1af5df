#pragma once
// Watching a room: a live or booked broadcast (vodStyle 0) or the replay of
// an ended one (vodStyle 1), on the room frame of LiveBaseController.  The
// screen asks the service whether the room may be entered, applies the room
// record, plays the video under the room's layers (a replay with its play
// button and seeking slider), flies the room's stored comments as bullets,
// shows the status overlay, opens the replay's comment sheet and the anchor
// card, and leaves through its close button.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/net/Reachability.h"
#include "kit/services/VideoPlayer.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Slider.h"
#include "src/live/AnchorInfo.h"
#include "src/live/AttentionDelegate.h"
#include "src/live/LiveBaseController.h"

namespace client {

class LiveCommentView;
class LiveStatusView;
class PopupController;

class LiveViewerController : public LiveBaseController,
                             public AttentionDelegate,
                             public kit::AlertViewDelegate,
                             public kit::VideoPlayerDelegate {
public:
    // Full pages of stored comments hold this many; a shorter one is the last.
    static constexpr std::size_t kCommentPage = 15;
    static constexpr double kBulletSpacing = 3;
    std::string_view className() const override { return "LiveViewerController"; }

    LiveViewerController();
    ~LiveViewerController() override;

    std::shared_ptr<kit::View> playerView;
    std::shared_ptr<kit::ActivityIndicator> loadIndicatorView;
    std::shared_ptr<kit::VideoPlayer> videoPlayer;
    std::shared_ptr<kit::Slider> progressSlider;
    std::shared_ptr<kit::View> toolView;
    std::shared_ptr<kit::Label> progressLabel;
    std::shared_ptr<kit::Button> playBtn;
    std::shared_ptr<kit::Button> commentBtn;
    // Page 1 of the stored comments as the service sent it; null until it came.
    std::shared_ptr<kit::Value> commentDataSource;
    std::int64_t vodStyle = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void initTopView();
    void initBottomView() override;
    void requestServer();
    void refreshUI(const kit::Value& room);
    void setAnchorData();
    void connectChatRoom(const std::string& roomId) override;
    void timerCountDown() override;

    // ---- stored comments as bullets ----
    void requestDataWithPage(std::int64_t page);
    void presentDanMuWithData(const kit::Value& list, std::int64_t page);
    void presentDanWithDic(const kit::Value& comment);
    // Steps of the bullet chain still waiting on the clock.
    std::size_t pendingBullets() const { return bulletSteps_.size(); }

    // ---- the replay comment sheet ----
    // The sheet once the comment button has shown it; null before.  Looking
    // at it shows nothing.
    const std::shared_ptr<LiveCommentView>& commentSheet() const { return commentView_; }
    void showCommentView();

    // ---- anchor card and following ----
    void lookInfo();
    void loadUserInfo();
    void attentionBtnClickedEvent(kit::Button& sender, std::int64_t relation) override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int index) override;
    const std::shared_ptr<AnchorInfo>& anchorInfoView() const { return anchorInfoView_; }

    // The top bar's layer toggle (tag 100) and close button (tag 101).
    using LiveBaseController::back;
    void back(kit::Button& sender);
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;
    void portraitOrientation();

    // ---- playback ----
    void initLivePlayerView();
    void play();
    void pause();
    void stop();
    void changevodStatus();
    void changeVodProgress();
    void traceNetWork();
    // Made and shown on first use.
    std::shared_ptr<LiveStatusView> liveStatusView();
    bool hasStatusView() const { return statusView_ != nullptr; }
    void playerEvent(kit::VideoPlayer& player, int event, int errorCode, const std::string& description) override;
    void playerPosition(kit::VideoPlayer& player, std::int64_t position, std::int64_t cached,
                        std::int64_t duration) override;
    void playerContentType(kit::VideoPlayer& player, int type) override;

    bool isPlaying() const { return isPlay_; }
    bool hasPlayed() const { return hasPlayed_; }
    std::int64_t vodDuration() const { return vodDuration_; }
    std::int64_t originTime() const { return originTime_; }
    // The pull address's base (the setting "live.pull_base").
    static std::string pullBase();

protected:
    // The player's play and seek requests (tests watch what is asked).
    virtual void sendPlay(std::function<void()> completion);
    virtual void sendSeek(std::int64_t seconds, std::function<void()> completion);

private:
    // Makes the sheet on first use and lays it over the screen, visible (its
    // dimmed room takes every touch): only showing it asks for it.
    std::shared_ptr<LiveCommentView> liveCommentView();
    void relationWithCard(int opType);
    void liveStartFailed();
    void seekToStart();
    // Stops and unregisters the player off the main thread; `drop` also lets
    // go of it.  Safe to start twice, also while an earlier one runs.
    void tearDownPlayer(bool drop);
    void restoreReachability();
    std::string pageName() const;

    bool isPlay_ = false;
    bool playRequested_ = false;
    bool hasPlayed_ = false;
    std::int64_t vodDuration_ = 0;
    std::int64_t originTime_ = 0;
    std::shared_ptr<AnchorInfo> anchorInfoView_;
    std::shared_ptr<PopupController> alert_;
    std::shared_ptr<LiveStatusView> statusView_;
    std::shared_ptr<LiveCommentView> commentView_;
    std::vector<kit::TimerId> bulletSteps_;
    // Set once the screen left its stack: no page is asked for or flown after.
    bool left_ = false;
    bool watchingNetwork_ = false;
    kit::Reachability::StatusBlock shellReachability_;
    struct Teardown;
    std::shared_ptr<Teardown> teardown_;
};

}  // namespace client
