#pragma once
// The window's keys delivered to the views the way a keyboard reaches them
// on the phone: typed text key by key (a committed word too) to the field
// being edited under its delegate's rules, an input method's unfinished
// text marked there until its word comes, the delete and caret keys as a
// text field's or text view's own (an input method composing keeps the
// caret's keys), Escape as the escape gesture (a pop-up on top closes
// first) or going back.

#include <memory>

#include "kit/window/WindowInput.h"

namespace kit {
class Window;
}

namespace kit::window {

class ViewInput : public WindowInput {
public:
    explicit ViewInput(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    void typeText(const std::string& text) override;
    void composeText(const std::string& text) override;
    void deleteBackward() override;
    void deleteForward() override;
    void moveCaret(CaretMove move) override;
    void pressReturn() override;
    void back() override;

private:
    std::shared_ptr<Window> window_;
};

}  // namespace kit::window
