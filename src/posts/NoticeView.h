#pragma once
// A prompt card with a picture, a title, a short text and two buttons, in
// two kinds: 1 asks to turn on comment notifications, any other kind asks
// to rate the app.  The host's handler hears 1 for the left button and 2
// for the right one; without a handler the buttons do nothing.

#include <functional>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class NoticeView : public kit::View {
public:
    static constexpr int kCommentNotice = 1;
    static constexpr int kRateApp = 0;
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;

    // The hosts show it 268 x 240 in a pop-up.
    static std::shared_ptr<NoticeView> initWithFrame(const kit::Rect& frame, int type);
    explicit NoticeView(const kit::Rect& frame);
    std::string_view className() const override { return "NoticeView"; }

    std::shared_ptr<kit::ImageView> imgView;
    std::shared_ptr<kit::Label> lab;
    std::shared_ptr<kit::Label> detailedLab;
    std::shared_ptr<kit::Button> cancelBtn;
    std::shared_ptr<kit::Button> confirmbBtn;
    std::function<void(int)> eventType;
    void setEventType(std::function<void(int)> handler) { eventType = std::move(handler); }

    void cancelClicked();
    void confirmbClicked();

private:
    void initViewWithType(int type);
};

}  // namespace client
