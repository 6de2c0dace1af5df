#pragma once
// The broadcaster's room: the camera's preview under the room's chat and
// bullets, published as the room's stream; the anchor header with the time
// on air and the camera, hide and close buttons.  It tells the server when
// the room goes live and when it ends, follows the application into the
// background and back, and shows the summary at the end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/services/LivePublisher.h"
#include "kit/ui/AlertView.h"
#include "src/live/LiveBaseController.h"

namespace client {

class LiveAnchorController : public LiveBaseController,
                             public kit::AlertViewDelegate,
                             public kit::LivePublisherDelegate {
public:
    static constexpr int kEndAlertTag = 900;
    static constexpr int kPublisherAlertTag = 901;
    static constexpr int kCameraTag = 100;
    static constexpr int kHideTag = 101;
    static constexpr int kCloseTag = 102;
    static constexpr int kFrameRate = 24;
    // Bit rates a room may ask of the publisher; 0 or less takes the standard one.
    static constexpr int kStandardBitrate = 250000;
    static constexpr int kLowestBitrate = 100000;
    static constexpr int kHighestBitrate = 4000000;
    std::string_view className() const override { return "LiveAnchorController"; }

    LiveAnchorController() = default;
    ~LiveAnchorController() override;

    // 0 or less: the room's own stored rate is used.
    int liveRate = 0;
    std::shared_ptr<kit::LivePublisher> manager;
    bool isCompleteLive = false;
    // The summary, once the server confirmed the end.
    std::shared_ptr<kit::View> endLiveView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void timerCountDown() override;

    void initTopView();
    void loadStreamingScreen(int bitRate);
    void getLiveInformation();
    void startLive();
    // 1: the server is told the room ended; anything else only stops publishing.
    void stopLive(int tell);
    void endLive();
    // The camera, hide and close buttons.
    using LiveBaseController::back;
    void back(kit::Button& button);

    void connectionStatusChanged(int state) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    // A rate the publisher can use.
    static int saneBitrate(std::int64_t asked);
    // The ingest address of the signed-in user's stream.
    static std::string ingestUrl();

private:
    void addObservers();
    void showSummary(const kit::Value& reply);
    std::shared_ptr<LiveAnchorController> self();

    std::vector<kit::ObserverToken> appObservers_;
};

}  // namespace client
