#include "demo/LiveCheckScreen.h"

#include <cstdio>

#include "kit/foundation/Screen.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/VideoPlayer.h"
#include "kit/ui/ImageView.h"
#include "src/ui/ScreenRouter.h"

namespace client {
namespace {

constexpr std::size_t kShownLines = 8;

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

void LiveCheckScreen::registerTarget(Room room) {
    ScreenRouter::registerScreen(kTarget, [room](const kit::Value&) { return std::make_shared<LiveCheckScreen>(room); });
}

LiveCheckScreen::LiveCheckScreen(Room room) : room_(std::move(room)) {}

LiveCheckScreen::~LiveCheckScreen() {
    *alive_ = false;
    if (timer_) kit::RunLoop::main().cancel(timer_);
}

void LiveCheckScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("直播检查");
    auto page = view();
    page->backgroundColor = kit::Color::black();
    const kit::Rect bounds = page->bounds();

    player_ = std::make_unique<kit::VideoPlayer>(kit::VideoPlayer::Mode::Live);
    auto video = player_->videoView();
    video->setFrame(bounds);
    video->contentMode = kit::ContentMode::ScaleToFill;
    video->backgroundColor = kit::Color::black();
    page->addSubview(video);

    auto top = std::make_shared<kit::View>(kit::Rect{0, 64, bounds.width, 64});
    top->backgroundColor = kit::Color::rgb(0, 0, 0, 0.5);
    page->addSubview(top);
    auto title = std::make_shared<kit::Label>(kit::Rect{12, 70, bounds.width - 24, 24});
    title->setText(room_.title);
    title->font = kit::Font::boldSystem(16);
    title->textColor = kit::Color::white();
    page->addSubview(title);
    countLabel_ = std::make_shared<kit::Label>(kit::Rect{12, 98, 200, 22});
    countLabel_->setText("当前观看人数:0");
    countLabel_->font = kit::Font::system(13);
    countLabel_->textColor = kit::Color::rgb(255, 200, 0);
    page->addSubview(countLabel_);
    stateLabel_ = std::make_shared<kit::Label>(kit::Rect{bounds.width - 172, 98, 160, 22});
    stateLabel_->setText("连接中");
    stateLabel_->font = kit::Font::system(13);
    stateLabel_->textColor = kit::Color::white();
    stateLabel_->textAlignment = kit::TextAlignment::Right;
    page->addSubview(stateLabel_);
    chatLabel_ = std::make_shared<kit::Label>(kit::Rect{12, bounds.height - 210, bounds.width - 24, 196});
    chatLabel_->numberOfLines = 0;
    chatLabel_->font = kit::Font::system(15);
    chatLabel_->textColor = kit::Color::white();
    chatLabel_->backgroundColor = kit::Color::rgb(0, 0, 0, 0.35);
    page->addSubview(chatLabel_);

    auto events = std::make_shared<PlayerEvents>();
    events->state = stateLabel_;
    events_ = events;
    player_->delegate = events_;
    kit::VideoPlayer* player = player_.get();
    std::weak_ptr<bool> alive = alive_;
    player_->registerLive(room_.streamUrl, [player, alive](bool ok) {
        if (ok && alive.lock()) player->play({});
    });

    chat_ = std::make_unique<kit::ChatRoomConnection>(room_.brokerHost, room_.brokerPort, "visitor");
    chat_->setReceiver([this](const kit::ChatRoomMessage& m, int left) {
        lines_.push_back(m.envelope.senderName + "：" + m.envelope.text);
        if (left == 0) showLines();
    });
    chat_->connect();
    chat_->join(
        room_.chatRoomId,
        [this, alive] {
            if (!alive.lock()) return;
            joined_ = true;
            sentAtJoin_ = room_.sentSoFar ? room_.sentSoFar() : 0;
            refreshCount();
        },
        [this, alive](int code) {
            if (alive.lock()) stateLabel_->setText("加入聊天室失败 " + std::to_string(code));
        });
    timer_ = kit::RunLoop::main().schedule(
        kCountSeconds,
        [this, alive] {
            if (alive.lock()) refreshCount();
        },
        kCountSeconds);
}

void LiveCheckScreen::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    if (timer_) kit::RunLoop::main().cancel(timer_);
    timer_ = 0;
    // Torn down off the screen: the player's stop never waits on the server long.
    if (player_) player_->unregister();
    chat_.reset();
    joined_ = false;
}

void LiveCheckScreen::refreshCount() {
    if (!chat_ || !countLabel_) return;
    countLabel_->setText("当前观看人数:" + std::to_string(chat_->memberCount(room_.chatRoomId)));
}

void LiveCheckScreen::showLines() {
    std::string text;
    const std::size_t from = lines_.size() > kShownLines ? lines_.size() - kShownLines : 0;
    for (std::size_t i = from; i < lines_.size(); ++i) text += (text.empty() ? "" : "\n") + lines_[i];
    chatLabel_->setText(text);
    refreshCount();
}

bool LiveCheckScreen::caughtUp() const {
    if (!joined_ || picturesShown() == 0) return false;
    return !room_.sentSoFar || received() >= room_.sentSoFar() - sentAtJoin_;
}

std::int64_t LiveCheckScreen::picturesShown() const { return player_ ? player_->picturesShown() : 0; }

}  // namespace client
