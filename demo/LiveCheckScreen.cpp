/*
 * Shows one live room as a page, with the stream as the backdrop, an anchor header on top and the
 * room's chat from the base controller. The router builds the page from a stored Room; loading it
 * starts the player, then either leaves the chat to the base or signs a visitor in and joins from
 * the callback. Joining takes a baseline of the lines sent so far, and incoming messages are
 * counted from there. The demo shell polls caughtUp, which sets that count against the baseline.
 * Player and chat callbacks hold the page weakly, so one that arrives late does nothing.
 */
#include "demo/LiveCheckScreen.h"

#include "kit/foundation/Screen.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/VideoPlayer.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {


// Turns player events into the header's state text: live at the first picture, ended, or
// unplayable with the player's description. Other events leave the text alone. The label is held
// weakly, so an event after the page is gone is dropped.
struct PlayerEvents : kit::VideoPlayerDelegate {
    std::weak_ptr<kit::Label> state;
    void playerEvent(kit::VideoPlayer&, int event, int, const std::string& description) override {
        auto label = state.lock();
        if (!label) return;
        if (event == kit::VideoPlayerEvent::FirstPicture) label->setText("直播中");
        if (event == kit::VideoPlayerEvent::Ended) label->setText("直播已结束");
        if (event == kit::VideoPlayerEvent::Error) label->setText("无法播放：" + description);
    }
};

}  // namespace

// The factory keeps its own copy of the room, so opening the target again builds a new page from
// the same record, token and stream address.
void LiveCheckScreen::registerTarget(Room room) {
    ScreenRouter::registerScreen(kTarget, [room](const kit::Value&) { return std::make_shared<LiveCheckScreen>(room); });
}

// The parameter has been moved from by the time the body runs, so the base's fields are filled
// from room_.
LiveCheckScreen::LiveCheckScreen(Room room) : room_(std::move(room)) {
    liveTitle = room_.title;
    liveID = room_.record["id"].stringValue();
    liveModel = std::make_shared<LiveListModel>(room_.record);
}

LiveCheckScreen::~LiveCheckScreen() = default;

void LiveCheckScreen::viewDidLoad() {
    // Joined at load when the messaging client is already signed in.
    auto* rooms = kit::MessagingClient::shared().chatRooms();
    // Set before the base loads, and left unset when there is no connection, which is what the
    // check at the end of this method looks for. The qualifier is needed because this class's
    // chatRoomId() hides the base's field.
    if (rooms && rooms->connected()) LiveBaseController::chatRoomId = room_.chatRoomId;
    LiveBaseController::viewDidLoad();
    auto page = view();
    const kit::Rect bounds = page->bounds();

    player_ = std::make_unique<kit::VideoPlayer>(kit::VideoPlayer::Mode::Live);
    auto video = player_->videoView();
    video->setFrame(bounds);
    video->contentMode = kit::ContentMode::ScaleToFill;
    // Placed directly above the background image, so whatever the base stacked higher stays in
    // front of the video.
    page->insertSubviewAbove(video, backImageView);
    buildTopBar();

    auto events = std::make_shared<PlayerEvents>();
    // buildTopBar must have run by now: it creates the label, and a weak pointer taken earlier
    // would be empty and lose every event.
    events->state = stateLabel_;
    events_ = events;
    player_->delegate = events_;
    kit::VideoPlayer* player = player_.get();
    auto weak = weakSelf<LiveCheckScreen>(this);
    // Playing waits for a successful registration. The bare player pointer is used only if the
    // page still locks, since the page owns the player.
    player_->registerLive(room_.streamUrl, [player, weak](bool ok) {
        if (ok && weak.lock()) player->play({});
    });
    if (LiveBaseController::chatRoomId.empty()) signInMessaging();
}

void LiveCheckScreen::buildTopBar() {
    // The labels on the right start at 190 and end 12 points before the edge: on a 375-point
    // screen they are 173 wide and end at 363. The anchor view ends at 180, which leaves a gap of
    // 10.
    const double width = kit::Screen::main().width;
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, width, kTopBarHeight});
    view()->addSubview(topView);
    liveAnchorView = std::make_shared<LiveAnchorView>(kit::Rect{10, 35, 170, 70});
    liveAnchorView->nicknameLabel->setText(room_.record["nickname"].stringValue());
    liveAnchorView->imageView->headImageView->image = kit::Image::named("us_headimage_default");
    topView->addSubview(liveAnchorView);
    auto weak = weakSelf<LiveCheckScreen>(this);
    liveAnchorView->focusBtn->backgroundColor = kit::Color::rgb(255, 130, 0);
    liveAnchorView->focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->focusAnchor();
    });
    auto title = std::make_shared<kit::Label>(kit::Rect{190, 38, width - 202, 20});
    title->setText(room_.title);
    title->font = kit::Font::boldSystem(13);
    title->textColor = kit::Color::white();
    title->textAlignment = kit::TextAlignment::Right;
    topView->addSubview(title);
    stateLabel_ = std::make_shared<kit::Label>(kit::Rect{190, 60, width - 202, 18});
    stateLabel_->setText("连接中");
    stateLabel_->font = kit::Font::system(12);
    stateLabel_->textColor = kit::Color::white();
    stateLabel_->textAlignment = kit::TextAlignment::Right;
    topView->addSubview(stateLabel_);
}

// A visitor has no messaging sign-in of the app's own; the page makes one.
void LiveCheckScreen::signInMessaging() {
    // The same token is issued under the visitor's id and then used to connect; the room id is set
    // and the chat joined once the connection succeeds.
    auto& im = kit::MessagingClient::shared();
    im.issueToken(room_.visitorToken, kVisitorId);
    auto weak = weakSelf<LiveCheckScreen>(this);
    im.connect(
        room_.visitorToken,
        [weak](const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->LiveBaseController::chatRoomId = self->room_.chatRoomId;
            self->connectChatRoom(self->room_.chatRoomId);
        },
        [weak](int code) {
            if (auto self = weak.lock()) self->stateLabel_->setText("加入聊天室失败 " + std::to_string(code));
        },
        {});
}

void LiveCheckScreen::connectChatRoom(const std::string& roomId) {
    auto weak = weakSelf<LiveCheckScreen>(this);
    kit::MessagingClient::shared().joinChatRoom(
        roomId, -1,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->joined_ = true;
            // Lines sent before the join are not expected here, so they become the baseline and
            // the received count restarts at zero. Without a counter the baseline is 0.
            self->sentAtJoin_ = self->room_.sentSoFar ? self->room_.sentSoFar() : 0;
            self->received_ = 0;
            self->getChatRoomInfo();
        },
        [weak](int code) {
            if (auto self = weak.lock()) self->stateLabel_->setText("加入聊天室失败 " + std::to_string(code));
        });
}

void LiveCheckScreen::timerCountDown() {
    LiveBaseController::timerCountDown();
    // The header is missing until buildTopBar has run, so an earlier tick must not touch it.
    if (liveAnchorView) liveAnchorView->timeLabel->setText(timeFormate(double(timerCount)));
}

void LiveCheckScreen::messagingMessageReceived(const kit::MessagingMessage& message, int left) {
    ++received_;
    LiveBaseController::messagingMessageReceived(message, left);
}

void LiveCheckScreen::viewDidDisappear(bool animated) {
    LiveBaseController::viewDidDisappear(animated);
    // Torn down off the screen: the player's stop never waits on the server long.
    if (player_) player_->unregister();
    // From here caughtUp answers false until another join succeeds.
    joined_ = false;
}

// With 12 lines sent at the join and 15 by now, three must have been received. The comparison
// allows more, because received_ counts every message delivered to the page. Without a counter,
// being joined with a picture shown is enough.
bool LiveCheckScreen::caughtUp() const {
    if (!joined_ || picturesShown() == 0) return false;
    return !room_.sentSoFar || received() >= room_.sentSoFar() - sentAtJoin_;
}

std::int64_t LiveCheckScreen::picturesShown() const { return player_ ? player_->picturesShown() : 0; }

}  // namespace client
