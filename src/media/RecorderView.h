#pragma once
// The hold-to-talk panel: press the button to record, slide off it to arm
// cancelling, lift to finish or cancel.  A level image follows the voice
// every quarter second while the finger is over the button, and every
// outcome goes to the owner through recordComplete.

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
}  // namespace kit

namespace client {

class ZHRecordTool;

class RecorderView : public kit::View {
public:
    // recordComplete types.
    static constexpr int kStarted = 1;
    static constexpr int kFinished = 2;
    static constexpr int kCancelled = 4;
    static constexpr int kRejected = 8;

    explicit RecorderView(const kit::Rect& frame);
    ~RecorderView() override;
    std::string_view className() const override { return "RecorderView"; }

    const std::shared_ptr<kit::ImageView>& voliceView();
    const std::shared_ptr<kit::Label>& titleLabel();
    std::shared_ptr<ZHRecordTool> recordTool;
    std::shared_ptr<kit::Button> recordBtn;
    // (type, clip path or "", seconds)
    std::function<void(int, const std::string&, int)> recordComplete;

    // 1 finishes as if the finger were lifted over the button; others do nothing.
    void stopRecordWithType(int type);
    void updateHUDTitle(const std::string& text);
    void updateHUDImageView(const std::string& imageName);
    void startUpdateVolumeMeters();
    void stopUpdateVolumeMeters();
    void updateVolumeMeters();

    // The level image for a level from 0 to 1.
    static std::string levelImageName(float level);

    void touchDown();
    void touchUpInside();
    void touchUpOutside();
    void touchDragEnter();
    void touchDragExit();
    void touchCancel();

private:
    void initView();
    void tell(int type, const std::string& path, int seconds);
    void showReady();
    void initRecorderAnimations();
    void initRecorderLongAnimations();
    void initRecorder();
    void warn(const std::string& text, bool red);

    std::shared_ptr<kit::ImageView> voliceView_;
    std::shared_ptr<kit::Label> titleLabel_;
    kit::Timer poll_;
    // From a touch down that started recording until its outcome.
    bool recording_ = false;
};

}  // namespace client
