/*
 * Turns the touches on one button into the start, finish or cancelling of a voice clip, and shows
 * the state of that clip in a label and an image. A touch down starts the record tool and sets
 * recording_, and the later touch handlers and the polling pass act on the clip only while that
 * flag is set. Lifting the finger or reaching the time limit clears it before the outcome is
 * reported, so a started recording is reported as ended only once. Polling re-arms itself pass by
 * pass, and both draws the level and enforces the limit.
 */
#include "src/media/RecorderView.h"

#include <cmath>

#include "kit/foundation/Log.h"
#include "kit/media/AudioRecorder.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/media/ZHRecordTool.h"

namespace client {
namespace {

const kit::Color kGreyText = kit::Color::rgb(153, 153, 153);
const kit::Color kWarningRed = kit::Color::rgb(156, 57, 57);
constexpr double kPollInterval = 0.25;
// Used three times: as the tool's maximum, as the bound checked while polling, and as the length
// reported when that check ends a clip.
constexpr int kLimitSeconds = 60;

// The level image for levels up to each bound; above the last, the loudest.
struct LevelStep {
    float upTo;
    const char* image;
};
// Must stay in ascending order, because the search takes the first bound that is not below the
// level.
constexpr LevelStep kLevelSteps[] = {
    {0.05f, "di_discussion_ic_speech01"}, {0.13f, "di_discussion_ic_speech02"},
    {0.21f, "di_discussion_ic_speech03"}, {0.29f, "di_discussion_ic_speech04"},
    {0.37f, "di_discussion_ic_speech05"}, {0.45f, "di_discussion_ic_speech06"},
    {0.53f, "di_discussion_ic_speech07"}, {0.58f, "di_discussion_ic_speech08"},
    {0.64f, "di_discussion_ic_speech09"},
};

}  // namespace

RecorderView::RecorderView(const kit::Rect& frame) : kit::View(frame) { initView(); }

RecorderView::~RecorderView() = default;

// Runs inside the constructor, when no shared_ptr owns the view yet, so weak_from_this() can't
// yield a usable pointer here.
void RecorderView::initView() {
    backgroundColor = kit::Color::white();
    layer().cornerRadius = 5;
    // The button lies flush with the bottom edge at full width; without clipping, its square
    // corners would cover the panel's rounded ones.
    setClipsToBounds(true);

    // The limits are written to the tool object itself, so they hold for whoever else shares that
    // object.
    recordTool = ZHRecordTool::shareZHRecordTool();
    recordTool->minRecordTime = 1;
    recordTool->maxRecordTime = kLimitSeconds;

    const kit::Rect f = frame();
    recordBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    recordBtn->setFrame({0, f.height - 50, f.width, 50});
    recordBtn->backgroundColor = kit::Color::rgb(250, 250, 250);
    recordBtn->titleLabel()->font = kit::Font::system(15);
    recordBtn->setTitle("按住说话", kit::ControlState::Normal);
    recordBtn->setTitle("松开结束", kit::ControlState::Highlighted);
    recordBtn->setTitleColor(kit::Color::rgb(51, 51, 51), kit::ControlState::Normal);
    // The button is the panel's own child, so its actions never outlive it.
    recordBtn->addTarget(this, kit::ControlEvent::TouchDown, [this] { touchDown(); });
    recordBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { touchUpInside(); });
    recordBtn->addTarget(this, kit::ControlEvent::TouchUpOutside, [this] { touchUpOutside(); });
    recordBtn->addTarget(this, kit::ControlEvent::TouchDragEnter, [this] { touchDragEnter(); });
    recordBtn->addTarget(this, kit::ControlEvent::TouchDragExit, [this] { touchDragExit(); });
    recordBtn->addTarget(this, kit::ControlEvent::TouchCancel, [this] { touchCancel(); });

    addSubview(voliceView());
    addSubview(titleLabel());
    addSubview(recordBtn);
}

const std::shared_ptr<kit::ImageView>& RecorderView::voliceView() {
    if (!voliceView_) {
        const double w = frame().width;
        voliceView_ = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 22.5, 45, 54, 44});
        voliceView_->image = kit::Image::named("di_discussion_ic_speech00");
        voliceView_->backgroundColor = kit::Color::white();
        voliceView_->contentMode = kit::ContentMode::ScaleAspectFill;
    }
    return voliceView_;
}

const std::shared_ptr<kit::Label>& RecorderView::titleLabel() {
    if (!titleLabel_) {
        const kit::Rect f = frame();
        // Centred by half its width of 130: in a panel 270 wide it runs from 70 to 200.
        titleLabel_ = std::make_shared<kit::Label>(kit::Rect{f.width / 2 - 65, f.height - 90, 130, 20});
        titleLabel_->setText("准备就绪");
        titleLabel_->numberOfLines = 0;
        titleLabel_->font = kit::Font::system(13);
        titleLabel_->textAlignment = kit::TextAlignment::Center;
        titleLabel_->layer().cornerRadius = 3;
        titleLabel_->setClipsToBounds(true);
        titleLabel_->textColor = kGreyText;
    }
    return titleLabel_;
}

void RecorderView::tell(int type, const std::string& path, int seconds) {
    if (recordComplete) {
        // The copy keeps the callable alive during the call, even if the handler replaces or
        // clears recordComplete.
        auto block = recordComplete;
        block(type, path, seconds);
    }
}

void RecorderView::updateHUDTitle(const std::string& text) { titleLabel()->setText(text); }

void RecorderView::updateHUDImageView(const std::string& imageName) {
    voliceView()->image = kit::Image::named(imageName);
}

// Undoes the colours, font, text and image set by a warning or by sliding off the button. It
// leaves alpha alone, which the fading caller restores itself.
void RecorderView::showReady() {
    auto& label = titleLabel();
    label->textColor = kGreyText;
    label->backgroundColor = kit::Color::clear();
    label->font = kit::Font::system(13);
    updateHUDTitle("准备就绪");
    updateHUDImageView("di_discussion_ic_speech00");
}

// ---- Touches ----

void RecorderView::touchDown() {
    if (recording_) return;
    recordTool->startRecord();
    auto held = recordTool->heldRecorder();
    if (!held || !held->isRecording()) {
        // The microphone is refused: say so rather than judging a clip that
        // never was.
        const int r = recordTool->stopRecord();
        warn("请允许使用麦克风", true);
        tell(kRejected, "", r);
        return;
    }
    // Must be set before polling starts, since a polling pass returns at once while it is false.
    recording_ = true;
    startUpdateVolumeMeters();
    updateHUDTitle("手指上滑,取消发送!");
    tell(kStarted, "", 0);
}

void RecorderView::touchUpInside() {
    // After the time limit (or a refused start) there is nothing left to judge.
    if (!recording_) return;
    // Cleared before the handler is told, so a handler that calls stopRecordWithType(1) falls out
    // at the check above.
    recording_ = false;
    // The result is either one of the tool's codes or, from 1 up, the clip's length in seconds.
    // The codes are compared first, so neither can be passed on as a length.
    const int r = recordTool->stopRecord();
    stopUpdateVolumeMeters();
    if (r == ZHRecordTool::kRecordTooLong) {
        warn("说话时间太长", true);
        tell(kRejected, "", 0);
    } else if (r == ZHRecordTool::kRecordTooShort) {
        warn("说话时间太短", false);
        tell(kRejected, "", -1);
    } else if (r >= 1) {
        tell(kFinished, recordTool->recordFilePath, r);
    } else {
        tell(kRejected, "", r);
    }
}

void RecorderView::touchUpOutside() {
    if (!recording_) return;
    recording_ = false;
    stopUpdateVolumeMeters();
    recordTool->cancelRecord();
    tell(kCancelled, "", 0);
    initRecorder();
}

void RecorderView::touchDragEnter() {
    if (!recording_) return;
    // The first pass runs immediately and replaces the cancel image with a level.
    startUpdateVolumeMeters();
    auto& label = titleLabel();
    updateHUDTitle("手指上滑,取消发送!");
    label->textColor = kGreyText;
    label->backgroundColor = kit::Color::clear();
    label->font = kit::Font::system(13);
}

void RecorderView::touchDragExit() {
    if (!recording_) return;
    // Only the polling stops; the clip keeps recording so that sliding back can resume it. A pass
    // left scheduled would draw a level over the cancel image.
    stopUpdateVolumeMeters();
    auto& label = titleLabel();
    label->backgroundColor = kWarningRed;
    label->textColor = kit::Color::white();
    label->font = kit::Font::boldSystem(13);
    updateHUDTitle("松开手指，取消发送");
    updateHUDImageView("ic_cancel");
}

// A touch taken away by the system counts as a lift over the button, so the clip is judged and
// possibly finished, not discarded.
void RecorderView::touchCancel() {
    stopUpdateVolumeMeters();
    touchUpInside();
}

void RecorderView::stopRecordWithType(int type) {
    if (type == 1) touchUpInside();
}

// ---- Warnings ----

void RecorderView::warn(const std::string& text, bool red) {
    updateHUDTitle(text);
    updateHUDImageView("ic_warning");
    if (red) {
        initRecorderLongAnimations();
    } else {
        initRecorderAnimations();
    }
}

void RecorderView::initRecorderAnimations() {
    titleLabel()->font = kit::Font::boldSystem(13);
    // Held weakly so that a pending fade doesn't keep the panel alive; if the panel is gone by
    // then, the completion does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    kit::View::animate(
        0.8,
        [this] {
            titleLabel()->alpha = 0.8;
            voliceView()->alpha = 0.8;
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<RecorderView>(weak.lock());
            if (!self) return;
            self->titleLabel()->alpha = 1;
            self->voliceView()->alpha = 1;
            self->showReady();
        });
}

void RecorderView::initRecorderLongAnimations() {
    auto& label = titleLabel();
    label->backgroundColor = kWarningRed;
    label->textColor = kit::Color::white();
    initRecorderAnimations();
}

void RecorderView::initRecorder() {
    std::weak_ptr<View> weak = weak_from_this();
    // Nothing is animated; only the completion matters, which puts the panel back to its ready
    // look.
    kit::View::animate(0.6, [] {}, [weak](bool) {
        if (auto self = std::static_pointer_cast<RecorderView>(weak.lock())) self->showReady();
    });
}

// ---- Level polling ----

void RecorderView::startUpdateVolumeMeters() { updateVolumeMeters(); }

void RecorderView::stopUpdateVolumeMeters() { poll_.invalidate(); }

std::string RecorderView::levelImageName(float level) {
    if (level >= 0) {
        // Bounds are inclusive: 0.13 still gives the second image, while 0.7 passes every bound
        // and gets the loudest.
        for (const auto& step : kLevelSteps) {
            if (level <= step.upTo) return step.image;
        }
    }
    return "di_discussion_ic_speech10";
}

void RecorderView::updateVolumeMeters() {
    // Dropping any waiting timer first keeps a single chain of passes, even when a touch handler
    // calls this between two ticks.
    poll_.invalidate();
    // The recorder being recorded; polling never starts a new one.
    auto recorder = recordTool->heldRecorder();
    if (!recording_ || !recorder) return;
    recorder->updateMeters();
    // Converts decibels to a linear level: a peak of 0 gives 1, and -20 gives 10^-1 = 0.1, which
    // selects the second image.
    const float level = static_cast<float>(std::pow(10.0, 0.05 * recorder->peakPower(0)));
    kit::log::printf("%lf", static_cast<double>(level));
    updateHUDImageView(levelImageName(level));

    // Whole seconds, rounded down: 60.9 counts as 60 and isn't past the limit, 61.0 is.
    const int seconds = static_cast<int>(recorder->currentTime());
    kit::log::printf("监听已录音时间:%d", seconds);
    // A recorder that stopped itself at its duration is past the limit too.
    if (seconds > kLimitSeconds || !recorder->isRecording()) {
        // With the flag down, the finger's later lift is ignored and can't report this clip again.
        recording_ = false;
        recordTool->finishRecordAtLimit();
        tell(kFinished, recordTool->recordFilePath, kLimitSeconds);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // One-shot, and set only at the end of a pass, so a pass that returns early ends the polling.
    poll_ = kit::Timer::scheduled(kPollInterval, false, [weak] {
        if (auto self = std::static_pointer_cast<RecorderView>(weak.lock())) self->updateVolumeMeters();
    });
}

}  // namespace client
