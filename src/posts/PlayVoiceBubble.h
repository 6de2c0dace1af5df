#pragma once
// The small bubble that stands for one voice clip: a speaker and the length
// in seconds.  It plays nothing itself: taps go to its owner through
// eventType (1 play, 2 delete), and the owner starts and stops the
// speaker's animation while the clip plays.  The editable form carries a
// delete mark at its top right for a clip not yet sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class ZHRecordTool;

class PlayVoiceBubble : public kit::View {
public:
    static constexpr std::int64_t kPlay = 1;
    static constexpr std::int64_t kDelete = 2;
    static constexpr double kCycle = 1.5;

    // The editable form (made for a height of 37).
    static std::shared_ptr<PlayVoiceBubble> initWithFrame(const kit::Rect& frame);
    // The play-only form (made for a height of 27).
    static std::shared_ptr<PlayVoiceBubble> initPlayVoiceViewWithFrame(const kit::Rect& frame);
    // Widths for a clip of that many seconds.
    static double playOnlyWidth(std::int64_t seconds) { return 2.0 * double(seconds) + 60; }
    static double editableWidth(std::int64_t seconds) { return 2.0 * double(seconds) + 70; }

    explicit PlayVoiceBubble(const kit::Rect& frame);
    std::string_view className() const override { return "PlayVoiceBubble"; }

    std::shared_ptr<kit::Button> playBtn;
    std::shared_ptr<kit::ImageView> imgView;
    std::shared_ptr<kit::Label> timeLab;
    std::shared_ptr<kit::ImageView> deleteImg;
    std::function<void(std::int64_t)> eventType;

    void setPlayVoiceTime(std::int64_t seconds);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return imgView && imgView->isAnimating(); }
    // Follows the shared voice player's stream status: ready animates, failed
    // shows "网络异常" and stops, finished or stopped stops. A status not known
    // yet counts as failed unless `waitWhenUnknown`, where the stream may still
    // start. Without a bubble only the failure is shown.
    static void followNetPlayStatus(int status, PlayVoiceBubble* bubble, bool waitWhenUnknown = false);
    // Plays a row's clip on the shared tool: a clip already playing is stopped
    // (its row hears that), and only then is this row's status callback put in,
    // before streaming, so that a failure at once reaches this row. A tap while
    // another clip plays only stops it. `bubble` is asked for the row's bubble
    // each time the status changes. Returns the shared tool.
    static std::shared_ptr<ZHRecordTool> playClip(const std::string& url, std::function<PlayVoiceBubble*()> bubble,
                                                  bool waitWhenUnknown = false);
    // A composer's own recording (a file in the caches folder): plays it with
    // the bubble animating, or stops it when it is playing.
    static void toggleRecording(const std::shared_ptr<PlayVoiceBubble>& bubble, const std::string& name);
    void palyClcked();
    void deleteTap();

private:
    void initView();
    void initPlayVoiceView();
    void addPlayTaps(kit::View& bodyLabel);
};

}  // namespace client
