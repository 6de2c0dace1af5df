#pragma once
// What a notice card tells the screen that showed it: its confirm button
// was tapped, or it was closed by a tap outside the card.

namespace kit {
class View;
}

namespace client {

class AchieveNoticeViewDelegate {
public:
    virtual ~AchieveNoticeViewDelegate() = default;
    virtual void clickCertainBtnInView(kit::View* view) = 0;
    // Optional: the default answers nothing.
    virtual void dismissView(kit::View* /*view*/) {}
};

}  // namespace client
