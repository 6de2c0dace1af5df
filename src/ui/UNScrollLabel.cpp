/*
 * Scrolls a long line by moving a scroll view's offset from the text to an identical copy behind
 * it, then jumping back and starting again. setTitle() rebuilds the scroll view and labels,
 * layoutText() decides whether the text needs to run, and textScroll() starts one run whose end
 * reaches scrollEnd(). animate_ records that scrolling is wanted and survives leaving the window;
 * animating_ is true only during a run.
 */
#include "src/ui/UNScrollLabel.h"

#include "kit/ui/Layer.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"

namespace client {

UNScrollLabel::UNScrollLabel(const kit::Rect& frame, std::optional<kit::Font>) : kit::View(frame) {
    setClipsToBounds(true);
    backgroundColor = kit::Color{1, 0.5, 0, 1};
    // Creates the labels at once, since setTextColor() uses them without a null check.
    rebuild();
}

void UNScrollLabel::rebuild() {
    // Holding the old scroll view until the function returns keeps its address from being reused
    // by the new one, because scrollEnd() tells runs apart by address.
    auto old = scrollView_;
    if (old) old->removeFromSuperview();

    scrollView_ = std::make_shared<kit::ScrollView>(bounds());
    scrollView_->backgroundColor = kit::Color::clear();
    scrollView_->scrollEnabled = false;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    addSubview(scrollView_);

    auto makeLabel = [this] {
        auto label = std::make_shared<kit::Label>(bounds());
        label->numberOfLines = 1;
        label->lineBreakMode = kit::LineBreakMode::ByTruncatingTail;
        label->textAlignment = kit::TextAlignment::Center;
        if (font_) label->font = *font_;
        if (textColor_) label->textColor = *textColor_;
        scrollView_->addSubview(label);
        return label;
    };
    firstLabel_ = makeLabel();
    secondLabel_ = makeLabel();

    // The old run belongs to the old scroll view: its end is ignored, and the
    // new text may start a run of its own at once.
    animating_ = false;
    // Comes after scrollView_ has been replaced, so an end reported during the removal already
    // fails the test in scrollEnd().
    if (old) old->layer().removeAnimation(kScrollKey);
}

void UNScrollLabel::setTitle(const std::string& text, bool animate) {
    text_ = text;
    animate_ = animate;
    rebuild();
    layoutText(animate);
}

void UNScrollLabel::setTextColor(kit::Color color) {
    // Stored as well as applied, because the next rebuild() makes new labels that need the colour.
    textColor_ = color;
    firstLabel_->textColor = color;
    secondLabel_->textColor = color;
}

void UNScrollLabel::layoutText(bool animate) {
    animate_ = animate;
    const kit::Font& font = firstLabel_->font;
    const double w = kit::TextMetrics::width(text_, font);
    const double h = text_.empty() ? 0 : kit::TextMetrics::lineHeight(font.size);
    firstLabel_->setText(text_);
    secondLabel_->setText(text_);

    const double v = bounds().width;
    const double y = (bounds().height - h) / 2;
    if (w > v) {
        firstLabel_->setFrame({0, y, w, h});
        // The gap is half the box. In a box 100 wide, a text of 160 puts the copy at 210 and makes
        // the content 370 wide.
        secondLabel_->setFrame({w + v / 2, y, w, h});
        scrollView_->setContentSize({2 * w + v / 2, bounds().height});
    } else {
        // Clearing the wish here also keeps didMoveToWindow() from trying to start a run for a
        // text that fits.
        animate_ = false;
        firstLabel_->setFrame({0, y, v, h});
        secondLabel_->setText("");
        scrollView_->setContentSize(bounds().size());
    }
    scrollView_->setContentOffset({0, 0});
    if (animate_) textScroll(animate_);
}

void UNScrollLabel::textScroll(bool animate) {
    if (!animate || animating_) return;
    // Only a text wider than the box runs, and only on screen: off a window
    // there is nobody to see it and nothing would stop it.
    if (!(scrollView_->contentSize().width > bounds().width) || !window()) return;
    animating_ = true;

    // Scrolling by the copy's x puts the copy exactly where the text began: 210 in a box of 100
    // with a text of 160.
    const double target = secondLabel_->frame().x;
    kit::LayerAnimation run;
    run.keyPath = "bounds.origin.x";
    run.duration = scrollView_->contentSize().width / kSpeed;
    run.fromValue = kit::Value(0.0);
    run.toValue = kit::Value(target);
    run.description = "marquee";
    // The callback holds the label weakly, so a run does not keep it alive. shared_from_this()
    // needs the label to be owned by a shared_ptr.
    std::weak_ptr<UNScrollLabel> weak = std::static_pointer_cast<UNScrollLabel>(shared_from_this());
    run.didStop = [weak, scroll = scrollView_.get()](bool finished) {
        if (auto self = weak.lock()) self->scrollEnd(scroll, finished);
    };
    // Final values at once; the run's end comes on the clock.
    scrollView_->setContentOffset({target, 0});
    scrollView_->layer().addAnimation(kScrollKey, std::move(run));
}

void UNScrollLabel::scrollEnd(const kit::ScrollView* run, bool finished) {
    // The pointer is only compared, never followed, so it may belong to a scroll view that is
    // already gone.
    if (run != scrollView_.get()) return;
    animating_ = false;
    // A run that was cut short ends here; only a completed one goes on to the next lap.
    if (!finished) return;
    // The copy now stands where the text started, so jumping back is invisible.
    auto first = firstLabel_->frame();
    firstLabel_->setFrame({0, first.y, first.width, first.height});
    auto second = secondLabel_->frame();
    secondLabel_->setFrame({first.width + bounds().width / 2, second.y, second.width, second.height});
    scrollView_->setContentOffset({0, 0});
    // animating_ was cleared above, otherwise this call would return at once and the text would
    // stop after one lap.
    textScroll(animate_);
}

void UNScrollLabel::stopScrolling() {
    if (!animating_) return;
    scrollView_->layer().removeAnimation(kScrollKey);
    animating_ = false;
    // Back to the start, so a return to the window begins a full run; animate_ stays as it was for
    // that.
    scrollView_->setContentOffset({0, 0});
}

void UNScrollLabel::didMoveToWindow() {
    if (!window()) {
        stopScrolling();
    } else if (animate_) {
        textScroll(animate_);
    }
}

}  // namespace client
