#include "src/ui/CopyLabel.h"

#include <algorithm>
#include <memory>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TextMetrics.h"

namespace client {

CopyLabel::CopyLabel() { attachLongPress(); }

CopyLabel::CopyLabel(const kit::Rect& frame) : kit::Label(frame) { attachLongPress(); }

void CopyLabel::attachLongPress() {
    userInteractionEnabled = true;
    auto press = std::make_shared<kit::LongPressGestureRecognizer>();
    // The recognizer belongs to this label, so it cannot call a label that is gone.
    press->addTarget(this, [this](kit::GestureRecognizer& g) {
        if (g.state() == kit::GestureRecognizer::State::Began) showMenu();
    });
    addGestureRecognizer(press);
}

kit::Rect CopyLabel::menuTargetRect() const {
    const kit::Rect f = frame();
    const double measured = kit::TextMetrics::boundingSize(text(), font, {f.width, 29999}).width;
    const double w = std::max(measured, 50.0);
    if (w > f.width) return f;
    return {f.x, f.y, w, f.height};
}

void CopyLabel::showMenu() {
    becomeFirstResponder();
    shownMenuTarget_ = menuTargetRect();
    menuVisible_ = true;
}

}  // namespace client
