#pragma once
// The summary laid over the broadcaster's screen when a broadcast ends: a
// card with the user's avatar, "本次直播结束", the duration and the viewer
// total, and "完成" below it (its action is the owner's).

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class EndLiveView : public kit::View {
public:
    explicit EndLiveView(const kit::Rect& frame);
    std::string_view className() const override { return "EndLiveView"; }

    std::shared_ptr<kit::Button> completeBtn;
    std::shared_ptr<kit::Label> timeLabel;
    std::shared_ptr<kit::Label> viewerLabel;

    // The duration in milliseconds as minutes and seconds (minutes unlimited).
    void setLiveTime(std::int32_t milliseconds, std::int64_t viewers);
    static std::shared_ptr<kit::Label> labelWithRect(const kit::Rect& frame, const std::string& text,
                                                     const kit::Color& color, const kit::Font& font,
                                                     kit::View& superView);

private:
    void mainLayout();
};

}  // namespace client
