// The room's chat: the list in its two styles, the comment bar and the
// keyboard's moves, sending comments and paid bullet comments, and
// receiving the chat room's messages with the sender the chat service
// vouches for, named as the people table has that uid.

#include <algorithm>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/net/Reachability.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Image.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextMetrics.h"
#include "src/live/DanmuInputBar.h"
#include "src/live/LiveBaseController.h"
#include "src/live/RoomCell.h"
#include "src/net/CommonUtils.h"
#include "src/net/GrowthRequest.h"
#include "src/net/WebService.h"
#include "src/session/Users.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr double kChatToastBottom = 55;
constexpr std::size_t kMaxWaitingBullets = 20;
constexpr double kChatToastSeconds = 3;
constexpr double kStyleSeconds = 0.5;
constexpr double kKeyboardMoveSeconds = 0.3;
constexpr std::int64_t kBarrageOpType = 11;
const kit::Color kGolden = kit::Color::rgb(255, 200, 0);
const kit::Color kPanel = kit::Color::gray(1, 0.8);

// Both list frames end 48 points above the bottom of the screen, since 196 - 148 and 258 - 210 are
// both 48. Switching style therefore moves only the top edge, by 62 points.
kit::Rect compactListFrame() {
    const kit::Screen& s = kit::Screen::main();
    return {12, s.height - 196, s.width - 24, 148};
}

kit::Rect expandedListFrame() {
    const kit::Screen& s = kit::Screen::main();
    return {12, s.height - 258, s.width - 24, 210};
}

// With y at minus the bar's height the top bar sits just above the screen; with 0 it is back in
// place.
kit::Rect topBarFrame(double y) { return {0, y, kit::Screen::main().width, LiveBaseController::kTopBarHeight}; }

}  // namespace

// ---- the list ----

int LiveBaseController::numberOfRows(kit::TableView&, int) { return int(roomData.size()); }

// Measures with a label kept for this purpose, at its current width. The font sizes must match
// those in cellForRow or rows get cut off; the 10 extra points are padding, which cellForRow takes
// off again for the label.
double LiveBaseController::returnCellHeightWithContent(const std::string& text) const {
    tmpLab_->setText(text);
    tmpLab_->font = kit::Font::system(cellType_ ? 16 : 13);
    tmpLab_->numberOfLines = 0;
    return tmpLab_->sizeThatFits({tmpLab_->frame().width, kit::TextMetrics::unlimited}).height + 10;
}

// Each message keeps one height per style, index 1 for the compact one, and a negative value means
// not measured yet. Code that changes what rowText returns must set both back to -1, as
// sendMessage and senderFound do.
double LiveBaseController::rowHeight(RoomMessage& message) const {
    double& cached = message.heights[cellType_ ? 1 : 0];
    if (cached < 0) cached = returnCellHeightWithContent(message.rowText());
    return cached;
}

std::optional<double> LiveBaseController::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    // The table can ask for a row that roomData does not hold at that moment; it gets no height
    // here and an unfilled cell in cellForRow.
    if (ip.row < 0 || std::size_t(ip.row) >= roomData.size()) return 0.0;
    return rowHeight(roomData[std::size_t(ip.row)]);
}

std::shared_ptr<kit::TableViewCell> LiveBaseController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<RoomCell>(table.dequeueReusableCell("cell"));
    if (!cell) cell = std::make_shared<RoomCell>(kit::TableViewCellStyle::Subtitle, "cell");
    if (ip.row < 0 || std::size_t(ip.row) >= roomData.size()) return cell;
    RoomMessage& message = roomData[std::size_t(ip.row)];
    const std::string text = message.rowText();
    cell->setRoomDataWithTextMsg(text);
    const double height = rowHeight(message) - 10;
    auto& label = cell->contentLab;
    label->numberOfLines = 0;
    kit::Rect f = label->frame();
    f.height = height;
    label->setFrame(f);
    // Cells are reused across styles, so each branch must set or undo what the other leaves
    // behind: font, attributed text and shadow.
    if (cellType_) {
        label->font = kit::Font::system(16);
        kit::TextAttributes golden;
        golden.color = kGolden;
        kit::AttributedString styled(text, golden);
        kit::TextAttributes white;
        white.color = kit::Color::white();
        // Offsets count UTF-16 units, not bytes. If nameEnd is 4 in a text of 10 units, units 0 to
        // 3 stay golden and 4 to 9 turn white.
        const std::size_t from = message.nameEnd();
        styled.addAttributes({from, kit::text::utf16Length(text) - from}, white);
        label->setAttributedText(styled);
        label->layer().shadowColor = kit::Color::black();
        label->layer().shadowOffset = {0.8, 0.8};
        label->layer().shadowOpacity = 1;
        label->layer().shadowRadius = 0;
    } else {
        label->font = kit::Font::system(13);
        label->backgroundColor = kit::Color::clear();
        // Clears the coloured text a reused cell may still carry before the plain text is set.
        label->setAttributedText({});
        label->setText(text);
        label->layer().shadowOpacity = 0;
    }
    kit::Rect cf = cell->frame();
    cf.height = height + 10;
    cell->setFrame(cf);
    return cell;
}

// Reloading comes before scrolling, because the scroll checks its target against the table's own
// row count.
void LiveBaseController::updateRoomUI() {
    if (!roomTable) return;
    roomTable->reloadData();
    tableViewScrollToBottom();
}

void LiveBaseController::tableViewScrollToBottom() {
    if (roomData.empty()) return;
    const int last = int(roomData.size()) - 1;
    // Skips the scroll when the table does not know the last row yet, as scrolling there would be
    // out of range.
    if (last < roomTable->numberOfRows(0)) {
        roomTable->scrollToRow({0, last}, kit::TableView::ScrollPosition::Bottom, true);
    }
}

void LiveBaseController::setListStyle(bool compact, const kit::Rect& frame) {
    // Must be set before the reload, since row heights, fonts and colours all depend on it.
    cellType_ = compact;
    updateRoomUI();
    roomTable->setFrame(frame);
    auto table = roomTable;
    kit::View::animate(kStyleSeconds, [table, compact] {
        table->backgroundColor = compact ? kit::Color::clear() : kPanel;
    });
}

// Selected means the expanded list on its panel; not selected means the compact list on a clear
// background.
void LiveBaseController::showChat() {
    chatViewBtn->setSelected(!chatViewBtn->isSelected());
    if (chatViewBtn->isSelected()) {
        setListStyle(false, expandedListFrame());
        chatViewBtn->setBackgroundImage(kit::Image::named("di_live_chat_narrow"));
    } else {
        setListStyle(true, compactListFrame());
        chatViewBtn->setBackgroundImage(kit::Image::named("di_live_chat_show"));
    }
}

// ---- the comment bar and the keyboard ----

void LiveBaseController::comment() {
    // Slides the header out of the way while typing; keyboardWillHide brings it back.
    if (auto top = topView) kit::View::animate(kKeyboardMoveSeconds, [top] { top->setFrame(topBarFrame(-kTopBarHeight)); });
    chatViewBtn->setSelected(true);
    chatViewBtn->setBackgroundImage(kit::Image::named("di_live_chat_narrow"));
    // Changes only the style of the rows; keyboardWillShow then moves the list and gives it its
    // panel.
    cellType_ = false;
    updateRoomUI();
    auto weak = weakSelf<LiveBaseController>(this);
    // Text that sendComment could not send is offered again. It is copied so that the options
    // callback does not depend on this controller.
    const std::string unsent = content_;
    DanmuInputBar::showKeyboardConfige(
        [unsent](DanmuInputOptions& options) {
            options.backgroundUserInterface = true;
            options.content = unsent;
        },
        [weak](const std::string& text, bool barrage) {
            if (auto self = weak.lock()) self->sendComment(text, barrage);
        });
}

void LiveBaseController::keyboardWillShow(const kit::Notification& n) {
    // A replay has no chat to raise over the keyboard (another composer is up).
    if (!roomTable || !chatViewBtn) return;
    const float y = float(kit::Keyboard::frameEnd(n).height) + 50.0f;
    const kit::Screen& s = kit::Screen::main();
    auto table = roomTable;
    // With a 216-point keyboard on a screen 667 high, y is 266 and the list runs from 225 to 435.
    const kit::Rect frame{12, s.height - 210 - y - 10 + 44, s.width - 24, 210};
    kit::View::animate(kKeyboardMoveSeconds, [table, frame] {
        table->backgroundColor = kPanel;
        table->setFrame(frame);
    });
}

void LiveBaseController::keyboardWillHide() {
    // Undoes what comment() and keyboardWillShow changed: button, panel, frame, header and row
    // style.
    if (!roomTable || !chatViewBtn) return;
    chatViewBtn->setSelected(false);
    chatViewBtn->setBackgroundImage(kit::Image::named("di_live_chat_show"));
    roomTable->backgroundColor = kit::Color::clear();
    roomTable->setFrame(compactListFrame());
    if (auto top = topView) kit::View::animate(kKeyboardMoveSeconds, [top] { top->setFrame(topBarFrame(0)); });
    cellType_ = true;
    updateRoomUI();
}

// ---- sending ----

RoomMessage LiveBaseController::outgoing(const std::string& text, bool barrage) {
    RoomMessage m;
    m.text = text;
    // The uid also goes into the extra below. It has to be the one the chat service knows this
    // user by, because receivers drop a message whose two ids differ.
    m.sender = {Users::getUID(), Users::nickname(), Users::headString()};
    m.hasSender = true;
    m.state = RoomMessage::State::Sending;
    // The serial lets the send callbacks find this message again after the list has moved on.
    m.serial = nextSerial_++;
    kit::Value extra{{"userInfo", kit::Value{{"userId", m.sender.userId},
                                             {"name", m.sender.name},
                                             {"portraitUri", m.sender.portraitUri}}}};
    // The receiving side takes a message as a bullet only if this is the string "YES"; a boolean
    // would not count.
    if (barrage) extra["barrage"] = "YES";
    // If the extra cannot be written, the message goes out with an empty one, and so without
    // sender details or bullet flag.
    m.extra = kit::json::write(extra).value_or("");
    return m;
}

void LiveBaseController::sendComment(const std::string& text, bool barrage) {
    if (text.empty()) return;
    // An unknown network state is treated like no network, so nothing is sent or charged in either
    // case.
    const auto status = kit::Reachability::shared().status();
    if (status == kit::Reachability::Status::NotReachable || status == kit::Reachability::Status::Unknown) {
        KexToast::showToastWithText("网络已断开，请检查网络设置", kChatToastBottom, kChatToastSeconds);
        // Kept for the next opening of the bar.
        content_ = text;
        return;
    }
    // A free comment appears in the list at once, marked as sending, before the chat service has
    // answered.
    if (!barrage) {
        RoomMessage m = outgoing(text, false);
        appendMessage(m);
        updateRoomUI();
        sendMessage(m);
        return;
    }
    auto weak = weakSelf<LiveBaseController>(this);
    // A bullet is paid for first, and only a status of 1 puts it in the list and sends it. On a
    // refusal or a failed request nothing is shown in the room, and the text is kept for the bar's
    // next opening.
    GrowthRequest::barrageExpendAssetsWithOp_type(
        kBarrageOpType,
        [weak, text](const kit::Value&, const kit::Value& status) {
            auto self = weak.lock();
            if (!self) return;
            if (status.intValue() != 1) {
                KexToast::showToastWithText("弹幕失败，请检查您的托凡币", kChatToastBottom, kChatToastSeconds);
                self->content_ = text;
                return;
            }
            RoomMessage m = self->outgoing(text, true);
            self->appendMessage(m);
            self->updateRoomUI();
            self->sendMessage(m);
            // Flies on a later turn of the main loop, after the list has been updated, and only if
            // the room still exists by then.
            kit::RunLoop::main().post([weak, text] {
                if (auto s = weak.lock()) s->presentDanMuUrl(Users::headString(), text, Users::nickname());
            });
        },
        [weak, text](const kit::HttpError&) {
            if (auto self = weak.lock()) self->content_ = text;
        });
}

void LiveBaseController::sendMessage(const RoomMessage& message) {
    auto weak = weakSelf<LiveBaseController>(this);
    // The callbacks carry the serial instead of a pointer, since the message may have been dropped
    // from the full list by the time they run.
    const std::uint64_t serial = message.serial;
    auto mark = [weak, serial](RoomMessage::State state) {
        auto self = weak.lock();
        if (!self) return;
        if (RoomMessage* m = self->messageWithSerial(serial)) {
            m->state = state;
            // Forgets the measured heights, so a row text that depends on the state is measured
            // anew.
            m->heights[0] = m->heights[1] = -1;
        }
    };
    kit::MessagingClient::shared().sendTextMessage(
        chatRoomId, message.text, message.extra, message.sender,
        [mark](std::int64_t) {
            kit::log::line("发送成功");
            mark(RoomMessage::State::Sent);
        },
        [weak, mark](int code, std::int64_t) {
            auto self = weak.lock();
            if (!self) return;
            mark(RoomMessage::State::Failed);
            // A failure is redrawn at once, while a success shows with the next reload.
            self->updateRoomUI();
            // Having lost its place in the chat room, the client joins again so that later
            // comments can go through. The failed message itself is not sent again here.
            if ((code == kit::MessagingError::NotInChatRoom || code == kit::MessagingError::MembershipLost) &&
                !self->chatRoomId.empty()) {
                self->connectChatRoom(self->chatRoomId);
            }
        });
}

RoomMessage* LiveBaseController::messageWithSerial(std::uint64_t serial) {
    // Searches from the newest end, where a message just sent is most likely to be. The result
    // should be used at once, as appendMessage may drop the message it points to; null means it is
    // already gone.
    for (auto it = roomData.rbegin(); it != roomData.rend(); ++it) {
        if (it->serial == serial) return &*it;
    }
    return nullptr;
}

// Keeps the list at no more than kMaxMessages by dropping the oldest. That shifts the row numbers,
// so callers follow it with updateRoomUI.
void LiveBaseController::appendMessage(RoomMessage message) {
    roomData.push_back(std::move(message));
    while (roomData.size() > kMaxMessages) roomData.pop_front();
}

// ---- receiving ----

void LiveBaseController::messagingMessageReceived(const kit::MessagingMessage& message, int left) {
    RoomMessage m;
    m.text = message.text;
    m.extra = message.extra;
    const auto extra = CommonUtils::dictionaryWithJsonString(message.extra);
    bool flies = false;
    // A message without a userInfo dictionary is still listed, but with no sender attached, and it
    // never flies as a bullet.
    if (extra && extra->isDict() && (*extra)["userInfo"].isDict()) {
        const kit::Value& info = (*extra)["userInfo"];
        // The user id is the one the chat service vouches for; an extra
        // naming someone else is another member speaking in their name.
        const std::string named = info["userId"].stringValue();
        if (!named.empty() && named != message.sender.userId) {
            kit::log::line("chat room: a message whose extra names another sender was dropped");
            // Earlier messages of the same delivery may still be waiting for their reload, so
            // dropping the last one must not skip it.
            if (left == 0) updateRoomUI();
            return;
        }
        const kit::Value& barrage = (*extra)["barrage"];
        flies = barrage.isString() && barrage.stringValue() == "YES";
        // The name and picture the extra carries are the sender's own say: not shown.
        m.sender.userId = message.sender.userId;
        // Runs before the message is stored, so the name or the pending mark is already in the
        // copy that joins the list.
        nameSender(m, flies);
    }
    appendMessage(std::move(m));
    // The last message of a delivery: one reload for the whole burst.
    if (left == 0) updateRoomUI();
}

void LiveBaseController::nameSender(RoomMessage& m, bool flies) {
    const std::string uid = m.sender.userId;
    // A person looked up once is answered from people_, without another request.
    if (auto it = people_.find(uid); it != people_.end()) {
        m.sender = it->second;
        m.hasSender = true;
        if (flies) presentDanMuUrl(m.sender.portraitUri, m.text, m.sender.name);
        return;
    }
    // Marks the message for senderFound, which fills in the name when the reply arrives.
    m.senderPending = true;
    // An entry in waitingBullets_ means a request is under way, even when its list is empty. This
    // has to be read before the next line, which creates the entry. Three messages from an unknown
    // uid, two of them bullets, thus cause one request and leave two texts waiting.
    const bool asking = waitingBullets_.count(uid) > 0;
    auto& bullets = waitingBullets_[uid];
    // A flood of bullets from one unknown sender keeps only the first few waiting.
    if (flies && bullets.size() < kMaxWaitingBullets) bullets.push_back(m.text);
    if (asking) return;
    auto weak = weakSelf<LiveBaseController>(this);
    WebService::getUserInfomationWithUserID(
        uid,
        [weak, uid](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->senderFound(uid, reply["user_info"]);
        },
        [weak, uid](const kit::HttpError&) {
            // Asked again with the sender's next message; these stay the text alone.
            if (auto self = weak.lock()) self->waitingBullets_.erase(uid);
        });
}

void LiveBaseController::senderFound(const std::string& uid, const kit::Value& info) {
    std::vector<std::string> bullets;
    // The entry goes first, whatever the reply says, so that an unsuccessful lookup can be
    // repeated with the sender's next message.
    if (auto it = waitingBullets_.find(uid); it != waitingBullets_.end()) {
        bullets = std::move(it->second);
        waitingBullets_.erase(it);
    }
    // No such person: the messages stay the text alone.
    if (!info.isDict() || !info["nickname"].isString()) return;
    // The uid is the one that was asked about, not one read from the reply.
    const kit::MessagingUserInfo person{uid, info["nickname"].stringValue(), info["icon"].stringValue()};
    people_[uid] = person;
    for (RoomMessage& m : roomData) {
        // Several messages may have arrived during the request; all still in the list under this
        // uid get their name now.
        if (!m.senderPending || m.sender.userId != uid) continue;
        m.sender = person;
        m.hasSender = true;
        m.senderPending = false;
        // The name becomes part of the row's text, so the heights measured without it no longer
        // hold.
        m.heights[0] = m.heights[1] = -1;
    }
    // The waiting bullets fly in the order they came, now with a name and a picture.
    for (const std::string& text : bullets) presentDanMuUrl(person.portraitUri, text, person.name);
    updateRoomUI();
}

}  // namespace client
