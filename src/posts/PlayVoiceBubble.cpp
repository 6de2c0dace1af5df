/*
 * Builds a voice bubble in two forms, one plain and one with a delete mark, and ties its speaker
 * animation to the shared ZHRecordTool. Taps only reach the host's eventType handler, as kPlay or
 * kDelete. playClip plays from a URL and toggleRecording plays a file in the caches folder; each
 * puts a callback on the tool, and the reported status starts or stops the animation. As the tool
 * is shared, a new callback replaces the one set before for the same kind of playback.
 */
#include "src/posts/PlayVoiceBubble.h"

#include "kit/foundation/Sandbox.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/ZHRecordTool.h"

namespace client {

namespace {

const kit::Color kBubbleBody = kit::Color::rgb(255, 230, 153, 0.5);
const kit::Color kBubbleEdge = kit::Color::rgb(255, 230, 153);

// Takes the view as a parameter because the plain form styles the bubble itself, and the deletable
// form styles only an inner body.
void bubbleLook(kit::View& v) {
    v.layer().cornerRadius = 4;
    v.layer().borderWidth = 0.5;
    v.layer().borderColor = kBubbleEdge;
    v.setClipsToBounds(true);
}

}  // namespace

PlayVoiceBubble::PlayVoiceBubble(const kit::Rect& frame) : kit::View(frame) {}

// A bubble must come from one of the two factories: the time and animation methods use timeLab and
// imgView without a null check, and only the init methods create them.
std::shared_ptr<PlayVoiceBubble> PlayVoiceBubble::initWithFrame(const kit::Rect& frame) {
    auto b = std::make_shared<PlayVoiceBubble>(frame);
    b->initView();
    return b;
}

std::shared_ptr<PlayVoiceBubble> PlayVoiceBubble::initPlayVoiceViewWithFrame(const kit::Rect& frame) {
    auto b = std::make_shared<PlayVoiceBubble>(frame);
    b->initPlayVoiceView();
    return b;
}

// Call this after playBtn is created, since it is used unchecked. The label and the button lead to
// the same handler.
void PlayVoiceBubble::addPlayTaps(kit::View& label) {
    auto self = std::static_pointer_cast<PlayVoiceBubble>(shared_from_this());
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, [raw = this](kit::GestureRecognizer&) { raw->palyClcked(); });
    label.userInteractionEnabled = true;
    label.addGestureRecognizer(tap);
    playBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this] { raw->palyClcked(); });
}

void PlayVoiceBubble::initPlayVoiceView() {
    const double w = frame().width, h = frame().height;
    bubbleLook(*this);
    auto body = std::make_shared<kit::ImageView>(kit::Rect(0, 0, w, h));
    body->image = kit::Image::filled(kBubbleBody, {10, 10});
    addSubview(body);
    timeLab = std::make_shared<kit::Label>(kit::Rect(30, 7, 30, 13));
    imgView = std::make_shared<kit::ImageView>(kit::Rect(5, 3.5, 20, 20));
    playBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    playBtn->setFrame({0, 0, w, h});
    // playBtn goes in last, so it lies over the label and the icon and covers the whole bubble.
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{timeLab, imgView, playBtn}) addSubview(v);
    timeLab->font = kit::Font::system(13);
    timeLab->textColor = kit::Color::rgb(102, 102, 102);
    // A provisional length, shown until setPlayVoiceTime is called.
    timeLab->setText("60秒");
    imgView->image = kit::Image::named("ic_play_speech3");
    addPlayTaps(*timeLab);
}

void PlayVoiceBubble::initView() {
    const double w = frame().width, h = frame().height;
    // Inset by 10 at the top and right so that the 20-point delete mark is centred on the body's
    // corner: at a width of 100 the body ends at 90 and the mark spans 80 to 100.
    auto body = std::make_shared<kit::View>(kit::Rect(0, 10, w - 10, h - 10));
    body->backgroundColor = kBubbleBody;
    bubbleLook(*body);
    addSubview(body);
    timeLab = std::make_shared<kit::Label>(kit::Rect(30, 17, 30, 13));
    imgView = std::make_shared<kit::ImageView>(kit::Rect(5, 13.5, 20, 20));
    playBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    playBtn->setFrame({0, 10, w - 10, h - 10});
    deleteImg = std::make_shared<kit::ImageView>(kit::Rect(w - 20, 0, 20, 20));
    deleteImg->image = kit::Image::named("voice_close");
    deleteImg->userInteractionEnabled = true;
    // Invisible, over everything: the mark and the body's right end delete.
    auto deleteTarget = std::make_shared<kit::Button>(kit::Rect(w - 30, 0, 30, h - 10));
    deleteTarget->accessibilityIdentifier = "voiceDelete";
    // The order matters: playBtn and deleteTarget overlap from w - 30 to w - 10, and the one added
    // last gets the tap there.
    for (auto& v : std::initializer_list<std::shared_ptr<kit::View>>{timeLab, imgView, playBtn, deleteImg,
                                                                      deleteTarget}) {
        addSubview(v);
    }
    timeLab->font = kit::Font::system(13);
    timeLab->textColor = kit::Color::rgb(102, 102, 102);
    timeLab->setText("60秒");
    imgView->image = kit::Image::named("ic_play_speech3");
    imgView->userInteractionEnabled = true;
    addPlayTaps(*timeLab);
    deleteTarget->addTarget(std::static_pointer_cast<PlayVoiceBubble>(shared_from_this()),
                            kit::ControlEvent::TouchUpInside, [raw = this] { raw->deleteTap(); });
}

void PlayVoiceBubble::setPlayVoiceTime(std::int64_t seconds) { timeLab->setText(std::to_string(seconds) + "秒"); }

void PlayVoiceBubble::startAnimating() {
    // A repeated ready status must not restart a cycle that is already running.
    if (imgView->isAnimating()) return;
    imgView->animationImages = {kit::Image::named("ic_play_speech0"), kit::Image::named("ic_play_speech1"),
                                kit::Image::named("ic_play_speech2"), kit::Image::named("ic_play_speech3")};
    imgView->animationDuration = kCycle;
    imgView->animationRepeatCount = 0;
    imgView->startAnimating();
}

void PlayVoiceBubble::stopAnimating() {
    if (!imgView->isAnimating()) return;
    imgView->stopAnimating();
    // Puts the resting picture back, the same one the init methods set.
    imgView->image = kit::Image::named("ic_play_speech3");
}

void PlayVoiceBubble::palyClcked() {
    if (eventType) eventType(kPlay);
}

void PlayVoiceBubble::deleteTap() {
    if (eventType) eventType(kDelete);
}

void PlayVoiceBubble::followNetPlayStatus(int status, PlayVoiceBubble* bubble, bool waitWhenUnknown) {
    // An unknown status counts as a failure only if the caller does not want to wait; otherwise it
    // shows no error and leaves the animation as it is.
    const bool failed =
        status == ZHRecordTool::kNetFailed || (status == ZHRecordTool::kNetUnknown && !waitWhenUnknown);
    if (failed) kit::ProgressHUD::showErrorWithStatus("网络异常");
    // Tested after the error message, so a failure is still announced when the bubble is no longer
    // there.
    if (!bubble) return;
    if (status == ZHRecordTool::kNetReady) {
        bubble->startAnimating();
    } else if (failed || status == ZHRecordTool::kNetFinished || status == ZHRecordTool::kNetStopped) {
        bubble->stopAnimating();
    }
}

std::shared_ptr<ZHRecordTool> PlayVoiceBubble::playClip(const std::string& url,
                                                        std::function<PlayVoiceBubble*()> bubble,
                                                        bool waitWhenUnknown) {
    auto tool = ZHRecordTool::shareZHRecordTool();
    // Read before stopping, because the decision below depends on the state at the time of the
    // call. A call during playback only stops it, whatever the URL, and the next call starts the
    // clip.
    const bool stopping = tool->isPlaying;
    if (stopping) tool->stopNetPlayVoice();
    // Set after the stop, so a status sent from within that call still goes to the previous
    // callback, and before the start, so the new clip's first status is not missed. The bubble is
    // looked up anew for each status, which lets the host return a different one or null.
    tool->NetPlayStatusBlocks = [bubble = std::move(bubble), waitWhenUnknown](int status) {
        followNetPlayStatus(status, bubble(), waitWhenUnknown);
    };
    if (!stopping) tool->netPlayAudioWithUrl(url);
    return tool;
}

void PlayVoiceBubble::toggleRecording(const std::shared_ptr<PlayVoiceBubble>& bubble, const std::string& name) {
    auto tool = ZHRecordTool::shareZHRecordTool();
    // The callback stays on the shared tool and may outlive the bubble, so it must not own it.
    std::weak_ptr<PlayVoiceBubble> weak = bubble;
    // Unlike in playClip, this is set before the stop as well, so a stop reported from within that
    // call resets this bubble's animation.
    tool->PlayStatusBlocks = [weak](int code) {
        auto b = weak.lock();
        if (!b) return;
        if (code == ZHRecordTool::kPlayStarted) b->startAnimating();
        if (code == ZHRecordTool::kPlayStopped || code == ZHRecordTool::kPlayFailed) b->stopAnimating();
    };
    if (tool->isPlaying) {
        tool->stopPlayAudio();
    } else {
        // name is relative to the caches folder, not a full path.
        tool->playAudioWith(kit::Sandbox::caches() + "/" + name);
    }
}

}  // namespace client
