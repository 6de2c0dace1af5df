/*
 * Builds the live room's views and runs the room while it is on screen, from joining the chat to
 * leaving it. viewDidLoad prepares the lanes, then the bottom bar, then the rest; the order
 * matters because initView puts the chat table into bottomView. The tick leads through
 * timerCountDown and getChatRoomInfo to the count label in the anchor header. Disappearing stops
 * the tick and quits the chat room, and stoppedByDisappearing_ tells the next appearance to start
 * both again. Callbacks that touch the controller hold it weakly and skip that work once it is
 * gone.
 */
#include "src/live/LiveBaseController.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/live/DanmuInputBar.h"
#include "src/net/AccountRequest.h"
#include "src/session/ShareView.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr double kButtonSize = 32;
constexpr double kBarMargin = 8;
constexpr double kTickSeconds = 1.0;
constexpr std::int64_t kCountEvery = 30;
constexpr double kRoomToastBottom = 55;
constexpr double kRoomToastSeconds = 3;
constexpr double kFocusSeconds = 0.2;
constexpr double kFocusBandRoom = 17.5;
constexpr double kFocusButtonRoom = 50;
const kit::Color kFollowOrange = kit::Color::rgb(255, 130, 0);

// Places a control 8 above the bottom edge, with a negative argument meaning "not given". With
// bounds 375 wide, width 43 and left -1, right 10 give x = 375 - 10 - 43 = 322. With width -1,
// left 52 and right 63 stretch the control to 375 - 52 - 63 = 260. When both width and left are
// given, right is not used.
kit::Rect insetFrame(const kit::Rect& b, double left, double right, double width, double height) {
    const double w = width >= 0 ? width : b.width - left - right;
    const double x = width >= 0 && left < 0 ? b.width - right - w : left;
    return {x, b.height - kBarMargin - height, w, height};
}

}  // namespace

LiveBaseController::LiveBaseController() = default;
LiveBaseController::~LiveBaseController() {
    if (updateCount_) kit::RunLoop::main().cancel(updateCount_);
    // The table is shared and may outlive the controller, so its links back are cleared here.
    if (roomTable) {
        roomTable->setDataSource({});
        roomTable->setDelegate({});
    }
}

void LiveBaseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->backgroundColor = kit::Color::black();
    initDanmuData();
    if (navigationView) navigationView->hidden = true;
    // Zeroed before initView starts the tick, so that the ticks count from 1.
    timerCount = 0;
    initBottomView();
    initView();
}

void LiveBaseController::initBottomView() {
    auto page = view();
    const kit::Rect b = page->bounds();
    bottomView = std::make_shared<kit::View>(b);
    bottomView->autoresizingMask = kit::Autoresize::FlexibleSize;
    page->addSubview(bottomView);
    auto weak = weakSelf<LiveBaseController>(this);

    chatViewBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    chatViewBtn->setFrame(insetFrame(b, 10, 0, kButtonSize, kButtonSize));
    chatViewBtn->setBackgroundImage(kit::Image::named("di_live_chat_show"));
    chatViewBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->showChat();
    });

    auto share = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    share->setFrame(insetFrame(b, -1, 10, 43, kButtonSize));
    share->setBackgroundImage(kit::Image::named("di_live_share"));
    share->accessibilityIdentifier = "shareLive";
    share->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->shareLive();
    });

    auto commentButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    commentButton->setFrame(insetFrame(b, 52, 63, -1, kButtonSize));
    // The button's width follows the screen while its picture has a fixed size, so the picture is
    // made stretchable.
    commentButton->setBackgroundImage(kit::Image::named("di_live_comment_btn")->stretchable(100, 16));
    commentButton->accessibilityIdentifier = "comment";
    commentButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->comment();
    });

    bottomView->addSubview(chatViewBtn);
    bottomView->addSubview(share);
    bottomView->addSubview(commentButton);
}

void LiveBaseController::initView() {
    auto page = view();
    const kit::Rect b = page->bounds();
    tmpLab_ = std::make_shared<kit::Label>(kit::Rect{0, 0, kit::Screen::main().width - 44, 0});

    backImageView = std::make_shared<kit::ImageView>(b);
    backImageView->autoresizingMask = kit::Autoresize::FlexibleSize;
    // Index 0 puts the picture beneath bottomView, which initBottomView has already added to the
    // page.
    page->insertSubview(backImageView, 0);
    auto veil = std::make_shared<kit::View>(backImageView->bounds());
    veil->backgroundColor = kit::Color::gray(0);
    veil->alpha = 0.3;
    veil->autoresizingMask = kit::Autoresize::FlexibleSize;
    backImageView->addSubview(veil);

    // Emptied before the join, so that no message of the new room is wiped by it.
    roomData.clear();
    if (!chatRoomId.empty()) connectChatRoom(chatRoomId);
    cellType_ = true;
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads. The
    // client and the table get weak pointers; the controller owns roomTable, so a strong link back
    // would keep both alive for good.
    auto self = std::static_pointer_cast<LiveBaseController>(shared_from_this());
    kit::MessagingClient::shared().setReceiveMessageDelegate(std::weak_ptr<kit::MessagingReceiveDelegate>(self));

    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    // On a 667 high screen the table runs from y 471 to 619, which leaves 8 above the bottom bar's
    // buttons at 627.
    roomTable = std::make_shared<kit::TableView>(kit::Rect{12, h - 196, w - 24, 148}, kit::TableView::Style::Plain);
    roomTable->layer().cornerRadius = 3;
    roomTable->setClipsToBounds(true);
    roomTable->separatorStyle = kit::TableView::SeparatorStyle::None;
    roomTable->showsVerticalScrollIndicator = false;
    roomTable->backgroundColor = kit::Color::clear();
    roomTable->setTableFooterView(std::make_shared<kit::View>());
    roomTable->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    roomTable->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    bottomView->addSubview(roomTable);

    auto weak = weakSelf<LiveBaseController>(this);
    auto& center = kit::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(kit::Keyboard::willShowNotification, [weak](const kit::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n);
    }));
    observers_.push_back(center.addObserver(kit::Keyboard::willHideNotification, [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->keyboardWillHide();
    }));
    observers_.push_back(center.addObserver(DanmuInputBar::kKeyBoardHide, [weak](const kit::Notification& n) {
        if (auto s = weak.lock()) s->content_ = n.object.stringValue();
    }));
    startTicking();
}

void LiveBaseController::startTicking() {
    // A non-zero id means the tick is running. Scheduling again would overwrite the id, and the
    // first timer could no longer be cancelled.
    if (updateCount_) return;
    auto weak = weakSelf<LiveBaseController>(this);
    updateCount_ = kit::RunLoop::main().schedule(
        kTickSeconds,
        [weak] {
            if (auto self = weak.lock()) self->timerCountDown();
        },
        kTickSeconds);
}

void LiveBaseController::stopTicking() {
    if (updateCount_) kit::RunLoop::main().cancel(updateCount_);
    // The zero lets startTicking schedule again and makes ticking() report false.
    updateCount_ = 0;
}

void LiveBaseController::timerCountDown() {
    // Counted up before the test in getChatRoomInfo, so the ticks that ask for a count are 30, 60,
    // 90 and so on.
    ++timerCount;
    getChatRoomInfo();
}

void LiveBaseController::getChatRoomInfo() {
    // Zero passes as well, so a join that succeeds before the first tick asks for the count at
    // once. A join that succeeds at tick 12 leaves it to tick 30.
    if (timerCount % kCountEvery != 0) return;
    auto weak = weakSelf<LiveBaseController>(this);
    // A failed query is ignored, and the label keeps the count it last showed.
    kit::MessagingClient::shared().getChatRoomInfo(
        chatRoomId, 0, 1,
        [weak](int total) {
            if (auto self = weak.lock()) self->showViewerCount(total);
        },
        [](int) {});
}

// A successful join goes on to getChatRoomInfo; a failed one is only logged and not tried again
// here.
void LiveBaseController::connectChatRoom(const std::string& roomId) {
    auto weak = weakSelf<LiveBaseController>(this);
    kit::MessagingClient::shared().joinChatRoom(
        roomId, -1,
        [weak] {
            if (auto self = weak.lock()) self->getChatRoomInfo();
        },
        [roomId](int code) {
            // The chat connection could not carry the join (it failed or
            // ended; one still on its way is waited for): the log says so.
            const char* why = code == kit::MessagingError::NotConnected ? "（未连上聊天服务器）" : "";
            kit::log::line("加入聊天室失败 " + roomId + " " + std::to_string(code) + why);
        });
}

void LiveBaseController::showViewerCount(int members) {
    if (!liveAnchorView) return;
    // The number shown is the member count times the model's rate: 40 members at 2.5 read as 100.
    // Without a model the rate is 0 and so is the number.
    const float rate = liveModel ? liveModel->numberRate : 0.0f;
    float shown = float(members) * rate;
    // A negative or broken rate from the back end is no count of people.
    if (!std::isfinite(shown) || shown < 0) shown = 0;
    // The largest float has 39 digits; with 19 bytes of UTF-8 text before it and the closing zero
    // that makes 59 bytes. Infinity and NaN were turned into 0 above.
    char text[64];
    std::snprintf(text, sizeof text, "当前观看人数:%.f", double(shown));
    auto& label = liveAnchorView->numberLabel;
    label->setText(text);
    label->numberOfLines = 0;
    const kit::Rect f = label->frame();
    // Measured without a width limit, since the text grows and shrinks with the count; the height
    // stays as it was.
    const double fits = label->sizeThatFits({kit::TextMetrics::unlimited, f.height}).width;
    label->setFrame({f.x, f.y, fits + 20, f.height});
}

// The button's selected state stands for "already following". Following is sent at once, while
// unfollowing first asks through a sheet and goes on in actionSheetClickedButtonAtIndex.
void LiveBaseController::focusAnchor() {
    if (!liveAnchorView || !liveModel) return;
    auto& button = liveAnchorView->focusBtn;
    if (!button->isSelected()) {
        relation(1);
        return;
    }
    auto sheet = std::make_shared<kit::ActionSheet>(
        liveModel->nickname.stringValue(),
        std::weak_ptr<kit::ActionSheetDelegate>(std::static_pointer_cast<LiveBaseController>(shared_from_this())),
        "取消", "取消关注");
    sheet->showInView(view());
}

void LiveBaseController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) {
    // Index 0 is the unfollow button; any other index, cancelling included, changes nothing.
    if (index == 0) relation(2);
}

// Sends 1 to follow or 2 to unfollow. Both liveAnchorView and liveModel must be set, which
// focusAnchor tests before it calls this or opens the sheet.
void LiveBaseController::relation(int opType) {
    auto button = liveAnchorView->focusBtn;
    // Taps are off while the request is out, so that a second tap cannot send another one. The
    // reply and the failure both turn them on again.
    button->userInteractionEnabled = false;
    auto weak = weakSelf<LiveBaseController>(this);
    std::weak_ptr<kit::Button> weakButton = button;
    AccountRequest::userRelationMakeWithOp_type(
        opType, liveModel->uid.stringValue(),
        [weak, weakButton, opType](const kit::Value&, const kit::Value& status) {
            auto self = weak.lock();
            auto b = weakButton.lock();
            if (!self || !b) return;
            b->userInteractionEnabled = true;
            // The selected state changes only when the service confirms with status 1, so a
            // refused request leaves the button as it was. setFocusStatus reads that state and
            // must come after it.
            if (status.intValue() == 1) {
                b->setSelected(opType == 1);
                self->setFocusStatus();
            } else {
                kit::ProgressHUD::showErrorWithStatus(opType == 1 ? "关注失败" : "取消关注失败");
            }
        },
        [weakButton](const kit::HttpError&) {
            if (auto b = weakButton.lock()) b->userInteractionEnabled = true;
        });
}

// Draws the header from the button's selected state. The animation blocks hold the header and the
// button themselves, so both live until the animation ends.
void LiveBaseController::setFocusStatus() {
    if (!liveAnchorView) return;
    auto header = liveAnchorView;
    auto button = header->focusBtn;
    const double width = header->bounds().width;
    if (button->isSelected()) {
        kit::View::animate(
            kFocusSeconds,
            [header, button, width] {
                button->alpha = 0;
                kit::Rect f = header->backView->frame();
                // Worked out from the header's full width and not from the band's present one, so
                // repeated calls do not shrink it further. A header 200 wide gives a band of 132.5
                // when followed and 182.5 when not.
                f.width = width - (kFocusBandRoom + kFocusButtonRoom);
                header->backView->setFrame(f);
            },
            [button](bool) {
                // Colour and title change only after the button has faded out, so the switch is
                // not seen. The other branch sets them before fading in.
                button->backgroundColor = kit::Color::lightGray();
                button->setTitle("已关注");
            });
        return;
    }
    button->backgroundColor = kFollowOrange;
    button->setTitle("关注");
    kit::View::animate(kFocusSeconds, [header, button, width] {
        button->alpha = 1;
        kit::Rect f = header->backView->frame();
        f.width = width - kFocusBandRoom;
        header->backView->setFrame(f);
    });
}

std::string LiveBaseController::shareUrl(const std::string& id) {
    const std::string base = CommonUtils::serviceWebBase();
    return base + "/live_room.html?id=" + id;
}

void LiveBaseController::shareLive() {
    auto panel = std::make_shared<ShareView>();
    panel->showShareUrl(shareUrl(liveID), "直播", liveTitle, kit::Image::named("us_share_portrait"));
}

std::string LiveBaseController::timeFormate(double seconds) {
    // Out-of-range and broken values read as 0 rather than wrapping.
    const double t = std::trunc(seconds);
    // Converting a double outside the int32 range is undefined in C++, so the value is capped
    // before the cast. NaN, infinity and negatives become 0; 75.9 becomes 75 and reads 00:01:15.
    const std::int32_t s = std::isfinite(t) && t > 0
                               ? std::int32_t(std::min<double>(t, std::numeric_limits<std::int32_t>::max()))
                               : 0;
    char text[32];
    if (s <= 59) {
        std::snprintf(text, sizeof text, s > 9 ? "00:00:%d" : "00:00:0%d", s);
    } else if (s <= 3599) {
        std::snprintf(text, sizeof text, "00:%02d:%02d", s / 60, s % 60);
    } else {
        // Hours go on past a day: 25 hours read 25:00:00, not 01:00:00.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
    }
    return text;
}

void LiveBaseController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Shown again after a full-screen screen covered it: the room goes on.
    if (!stoppedByDisappearing_) return;
    stoppedByDisappearing_ = false;
    startTicking();
    if (!chatRoomId.empty()) connectChatRoom(chatRoomId);
}

void LiveBaseController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The gesture belongs to the navigation controller, which other screens share, so its state
    // would outlast this one.
    if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->enabled = true;
    closeDanmu();
}

void LiveBaseController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    stopTicking();
    // Set before the early return below, so that a room without a chat id also gets its tick back
    // on the next appearance.
    stoppedByDisappearing_ = true;
    if (chatRoomId.empty()) {
        KexToast::showToastWithText("加入聊天室失败", kRoomToastBottom, kRoomToastSeconds);
        return;
    }
    // The callbacks log their own copy of the id, so they need neither the controller nor an
    // unchanged chatRoomId.
    const std::string room = chatRoomId;
    kit::MessagingClient::shared().quitChatRoom(
        room, [room] { kit::log::line("退出聊天室成功 " + room); },
        [room](int code) { kit::log::line("退出聊天室失败 " + room + " " + std::to_string(code)); });
}

}  // namespace client
