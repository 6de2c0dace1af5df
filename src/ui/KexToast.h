#pragma once
// The reward toast: a yellow dot that rises near the bottom of the key
// window, grows into a bar carrying the text, stays, shrinks back and goes.
// Every call makes a new toast; nobody keeps it but the window and its own
// pending steps.

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class KexToast : public kit::View {
public:
    // Shows a toast `bottomOffset` points above the screen's bottom; the bar
    // stays `duration` seconds before it shrinks.
    static void showToastWithText(const std::string& text, double bottomOffset, double duration);
    // The toast of coins a claimed prize or a share earned: 55 points up, 2 seconds.
    static void showEarnedToast(const std::string& text) { showToastWithText(text, 55, 2); }

    explicit KexToast(const kit::Rect& frame);
    std::string_view className() const override { return "KexToast"; }

    // The instance step of showToastWithText.
    void showWithDuration(double duration, double bottomOffset, const std::string& text);
    // Puts the label into the toast.
    void showText();
    // Clears the label's text.
    void hiddenText();

    // The dot the toast starts and ends as, and the bar it grows into.
    static kit::Rect dotFrame(double bottomOffset);
    static kit::Rect barFrame(double bottomOffset, double width);

private:
    std::shared_ptr<kit::Label> hintLab_;
};

}  // namespace client
