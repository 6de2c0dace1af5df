/*
 * Offers a copy menu on a long press and puts the label's whole text on the pasteboard. The press
 * leads to showMenu, which points the shared menu at the text and remembers its view, so
 * isMenuVisible can tell this label's menu from another's.
 */
#include "src/ui/CopyLabel.h"

#include <algorithm>
#include <memory>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/TextMetrics.h"

namespace client {

CopyLabel::CopyLabel() { attachLongPress(); }

CopyLabel::CopyLabel(const kit::Rect& frame) : kit::Label(frame) { attachLongPress(); }

void CopyLabel::attachLongPress() {
    userInteractionEnabled = true;
    auto press = std::make_shared<kit::LongPressGestureRecognizer>();
    // The recognizer belongs to this label, so it cannot call a label that is gone.
    press->addTarget(this, [this](kit::GestureRecognizer& g) {
        // A long press reports several states; acting on the first alone opens the menu once per
        // press.
        if (g.state() == kit::GestureRecognizer::State::Began) showMenu();
    });
    addGestureRecognizer(press);
}

kit::Rect CopyLabel::menuTargetRect() const {
    const kit::Rect f = frame();
    const double measured = kit::TextMetrics::boundingSize(text(), font, {f.width, 29999}).width;
    // At least 50 wide, at most the frame: in a 200-wide label, text 30 wide gives 50 and text 120
    // wide gives 120.
    const double w = std::max(measured, 50.0);
    if (w > f.width) return f;
    return {f.x, f.y, w, f.height};
}

void CopyLabel::showMenu() {
    becomeFirstResponder();
    shownMenuTarget_ = menuTargetRect();
    // The target is in the superview's coordinates; a label on its own points at itself.
    std::shared_ptr<kit::View> in = superview();
    kit::Rect target = shownMenuTarget_;
    if (!in) {
        in = shared_from_this();
        target = {0, 0, target.width, target.height};
    }
    // The shared menu can outlast the label, so its callback holds the label weakly.
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::MenuController& menu = kit::MenuController::shared();
    menu.show(in, target, {{"拷贝", "copy"}}, [weak](const std::string& action) {
        auto self = std::dynamic_pointer_cast<CopyLabel>(weak.lock());
        if (self && self->canPerformAction(action)) self->copy();
    });
    menu_ = menu.menuView();
}

bool CopyLabel::isMenuVisible() const {
    const auto& showing = kit::MenuController::shared().menuView();
    // The null test matters: with no menu showing and none remembered, the two empty pointers
    // would compare equal.
    return showing && showing == menu_.lock();
}

void CopyLabel::copy() { kit::Pasteboard::general().setString(text()); }

}  // namespace client
