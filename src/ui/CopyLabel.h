#pragma once
// A label whose text a person can copy with a long press: the press makes
// it first responder and shows the edit menu, pointing at the start of the
// text, with the one command that puts the text on the general pasteboard.

#include <memory>
#include <string>

#include "kit/ui/Label.h"

namespace client {

class CopyLabel : public kit::Label {
public:
    CopyLabel();
    explicit CopyLabel(const kit::Rect& frame);
    std::string_view className() const override { return "CopyLabel"; }

    bool canBecomeFirstResponder() const override { return true; }
    // Copy is the only action the menu offers.
    bool canPerformAction(const std::string& action) const { return action == "copy"; }

    // Where the edit menu points, in the superview's coordinates: the frame,
    // narrowed to the text's width (at least 50) when the text is narrower.
    kit::Rect menuTargetRect() const;
    // The rectangle the last long press showed the menu for.
    const kit::Rect& shownMenuTarget() const { return shownMenuTarget_; }
    // Whether the edit menu showing is this label's.
    bool isMenuVisible() const;
    // Puts the label's text on the general pasteboard.
    void copy();

private:
    void attachLongPress();
    void showMenu();

    kit::Rect shownMenuTarget_;
    std::weak_ptr<kit::View> menu_;
};

}  // namespace client
