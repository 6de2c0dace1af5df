/*
 * Lays out a title bar with a centred title and a close button at the right edge, and passes the
 * button's tap through closeClicked to the delegate.
 */
#include "src/ui/NavView.h"

#include "kit/foundation/Screen.h"

namespace client {

NavView::NavView(const kit::Rect& frame) : kit::View(frame) {
    // Both subviews are placed by the screen's width, not the frame's, so the bar is meant to span
    // the screen.
    const double width = kit::Screen::main().width;
    backgroundColor = kit::Color::rgb(4, 19, 27);

    titleLab = std::make_shared<kit::Label>(kit::Rect(0, 20, width, 44));
    titleLab->textColor = kit::Color::white();
    titleLab->font = kit::Font::system(17);
    titleLab->textAlignment = kit::TextAlignment::Center;
    addSubview(titleLab);

    closeBtn = std::make_shared<kit::Button>(kit::Rect(width - 53, 20, 53, 44));
    closeBtn->setTitle("关闭");
    closeBtn->setTitleColor(kit::Color::white());
    closeBtn->titleLabel()->font = kit::Font::system(14);
    closeBtn->titleLabel()->textAlignment = kit::TextAlignment::Center;
    // The button is ours, so the action cannot outlive this view.
    closeBtn->addTarget(this, kit::ControlEvent::TouchUpInside,
                        [this](kit::Control& sender) { closeClicked(static_cast<kit::Button&>(sender)); });
    addSubview(closeBtn);
}

void NavView::setTitleWithText(const std::string& text) { titleLab->setText(text); }

void NavView::setCloseBtnTitleWithText(const std::string& text) { closeBtn->setTitle(text); }

void NavView::closeClicked(kit::Button& sender) {
    // The delegate is held weakly and locked for the call; with none set, or one already gone, the
    // tap does nothing.
    if (auto d = delegate.lock()) d->closeEvent(sender);
}

}  // namespace client
