#pragma once
// The pieces the account screens' forms are built from, so the six screens
// look alike: a top bar of their own for the presented screens, white rows
// holding one field each, the send-code button with its countdown label,
// and the wide accent button.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLab.h"

namespace client {

class AccountFormViews {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kTopBarHeight = 64;

    // A dark 64-point bar with a "返回" button at the left and a centred title.
    // With a back image the back button shows it (60 points wide, named
    // `backIdentifier`); without, the text "返回".
    static std::shared_ptr<kit::View> topBar(const std::string& title, std::function<void()> onBack,
                                             const std::string& backImage = "",
                                             const std::string& backIdentifier = "back");
    // A white row across the screen at y with a field inset 15 points;
    // rightInset keeps room for a button at the row's right end.
    static std::shared_ptr<kit::TextField> fieldRow(kit::View& parent, double y, const std::string& placeholder,
                                                    double rightInset = 0);
    // The send-code button at the right end of the row at y, with the
    // countdown label over it (hidden until a countdown runs).
    static std::shared_ptr<BaseButton> codeButton(kit::View& parent, double y);
    static std::shared_ptr<BaseLab> countdownLabel(kit::View& parent, double y);
    static constexpr double kCodeButtonWidth = 110;
    // The wide accent button of a form.
    static std::shared_ptr<kit::Button> mainButton(kit::View& parent, double y, const std::string& title);
    // Leaves a screen the login screen presents: dismissed when presented,
    // popped when it was opened onto a navigation stack (the demo's "open").
    static void close(kit::ViewController& screen);
    // A small grey caption or link.
    static std::shared_ptr<kit::Label> caption(kit::View& parent, const kit::Rect& frame, const std::string& text);
};

}  // namespace client
