#pragma once
// The common frame of the live room screens (viewer and broadcaster): a
// black room under a veiled background picture, the bottom bar (chat,
// comment, share), the room's chat list and flying bullet comments over its
// chat room, a one-second tick that refreshes the viewer count every 30
// ticks, following the anchor and sharing the room.  The subclasses add the
// video and the top bar with the anchor header.

#include <cstdint>
#include <optional>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/MessagingClient.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/live/LiveAnchorView.h"
#include "src/live/RoomMessage.h"
#include "src/net/LiveListModel.h"
#include "src/ui/BaseViewController.h"

namespace client {

class SingleDanmu;

class LiveBaseController : public BaseViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public kit::ActionSheetDelegate,
                           public kit::MessagingReceiveDelegate {
public:
    static constexpr std::size_t kMaxMessages = 500;
    static constexpr double kTopBarHeight = 100;
    std::string_view className() const override { return "LiveBaseController"; }

    LiveBaseController();
    ~LiveBaseController() override;

    std::string liveUrl;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::View> topView;
    std::shared_ptr<LiveAnchorView> liveAnchorView;
    LiveListModelPtr liveModel;
    std::string liveTitle;
    std::string liveID;
    std::int64_t timerCount = 0;
    std::string chatRoomId;
    std::shared_ptr<kit::TableView> roomTable;
    // Oldest first; the latest kMaxMessages are kept.
    std::deque<RoomMessage> roomData;
    std::int64_t orientation = 1;
    std::shared_ptr<kit::Button> chatViewBtn;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // A tap on the room does not end editing.
    void keyboardHide(kit::GestureRecognizer&) override {}

    virtual void initBottomView();
    void initView();
    virtual void connectChatRoom(const std::string& roomId);
    virtual void timerCountDown();
    void getChatRoomInfo();
    // The header's count line for the chat room's total member count.
    void showViewerCount(int members);
    bool ticking() const { return updateCount_ != 0; }

    void focusAnchor();
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int index) override;
    void setFocusStatus();
    void shareLive();
    static std::string shareUrl(const std::string& liveID);
    static std::string timeFormate(double seconds);

    // ---- the chat ----
    void showChat();
    void comment();
    // The comment bar's result: a comment, or a paid bullet comment.
    void sendComment(const std::string& text, bool barrage);
    void messagingMessageReceived(const kit::MessagingMessage& message, int left) override;
    virtual void updateRoomUI();
    void tableViewScrollToBottom();
    double returnCellHeightWithContent(const std::string& text) const;
    bool compactList() const { return cellType_; }
    // The unsent comment, given to the bar at its next opening.
    const std::string& unsentContent() const { return content_; }

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;

    // ---- bullet lanes ----
    void initDanmuData();
    void presentDanMuUrl(const std::string& url, const std::string& content, const std::string& nickname);
    std::shared_ptr<SingleDanmu> createDanmu(const kit::Rect& frame, const std::string& url,
                                             const std::string& content, const std::string& nickname);
    static double returnDuration(float width);
    void closeDanmu();
    const std::vector<double>& locations() const { return locations_; }
    const std::vector<double>& currentLocations() const { return currentLocations_; }

protected:
    // The one-second tick (also stopped and restarted by leaving and coming back).
    void startTicking();
    void stopTicking();

private:
    void relation(int opType);
    void keyboardWillShow(const kit::Notification& n);
    void keyboardWillHide();
    void appendMessage(RoomMessage message);
    void sendMessage(const RoomMessage& message);
    RoomMessage outgoing(const std::string& text, bool barrage);
    RoomMessage* messageWithSerial(std::uint64_t serial);
    void setListStyle(bool compact, const kit::Rect& frame);
    double rowHeight(RoomMessage& message) const;
    // Names a received message's sender as the people table has the uid,
    // asking the service the first time; a bullet waits for the name.
    void nameSender(RoomMessage& message, bool flies);
    void senderFound(const std::string& uid, const kit::Value& info);

    kit::TimerId updateCount_ = 0;
    bool stoppedByDisappearing_ = false;
    bool cellType_ = true;
    std::string content_;
    std::shared_ptr<kit::Label> tmpLab_;
    std::vector<double> locations_;
    std::vector<double> currentLocations_;
    std::uint64_t nextSerial_ = 1;
    std::vector<kit::ObserverToken> observers_;
    std::map<std::string, kit::MessagingUserInfo> people_;            // uid -> as the people table has it
    std::map<std::string, std::vector<std::string>> waitingBullets_;  // uid -> bullet texts (asking while present)
};

}  // namespace client
