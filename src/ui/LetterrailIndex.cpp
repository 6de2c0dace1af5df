/*
 * Draws a column of letters and turns a finger's height on it into a letter index. The owner sizes
 * the strip with reloadLayout, then sets the delegate, which supplies the letters and triggers the
 * drawing. Tap and slide both go through the same began, hit-test and ended steps, which report to
 * the weakly held delegate. Drawing and hit-testing share one letter list and one letter height,
 * so they agree.
 */
#include "src/ui/LetterrailIndex.h"

#include <cmath>

#include "kit/ui/Font.h"

namespace client {

// Letter and font size are fixed here from the initial height: 480 gives 14-point rows, anything
// taller 15. Later frame changes do not alter them.
LetterrailIndex::LetterrailIndex(const kit::Rect& frame)
    : kit::View(frame),
      letterHeight_(frame.height > kTallStrip ? 15 : 14),
      fontSize_(frame.height > kTallStrip ? 12 : 11) {
    backgroundColor = kit::Color::clear();
    lineLayer_ = std::make_shared<kit::Layer>();

    // The strip is the only target of its recognizers, which it owns, so
    // `this` outlives them.
    tap_ = std::make_shared<kit::TapGestureRecognizer>();
    // A tap is acted on only once it has ended, so both the start and the end of touching are
    // reported together.
    tap_->addTarget(this, [this](kit::GestureRecognizer& g) {
        if (g.state() != kit::GestureRecognizer::State::Ended) return;
        touchesBegan(g.locationInView(this));
        touchesEnded();
    });
    addGestureRecognizer(tap_);

    slide_ = std::make_shared<kit::PanGestureRecognizer>();
    slide_->addTarget(this, [this](kit::GestureRecognizer& g) {
        switch (g.state()) {
            case kit::GestureRecognizer::State::Began: touchesBegan(g.locationInView(this)); break;
            case kit::GestureRecognizer::State::Changed: hitTestLetter(g.locationInView(this)); break;
            // Every other state counts as the end, so a cancelled slide also lets the owner
            // finish.
            default: touchesEnded(); break;
        }
    });
    addGestureRecognizer(slide_);
}

void LetterrailIndex::setTableViewIndexDelegate(std::weak_ptr<LetterrailIndexDelegate> delegate) {
    delegate_ = std::move(delegate);
    laidOut_ = false;
    drawLetters();
}

// Sized from indexes, not from the drawn letters. With 26 letters of 15 points, a room of 600 and
// a top inset of 64, the height is 390 and y is 64 + (600 - 64 - 390) / 2 = 137. Letters too tall
// for the room move y above the top inset.
void LetterrailIndex::reloadLayout(kit::EdgeInsets inset) {
    auto f = frame();
    const double height = double(indexes.size()) * letterHeight_;
    auto parent = superview();
    const double room = parent ? parent->bounds().height : f.height;
    const double y = inset.top + (room - inset.top - inset.bottom - height) / 2;
    setFrame({f.x, y, f.width, height});
}

void LetterrailIndex::layoutSubviews() {
    // Later layout passes keep the existing labels; only a new delegate call forces a redraw.
    if (!laidOut_) drawLetters();
}

void LetterrailIndex::drawLetters() {
    auto d = delegate_.lock();
    letters_ = d ? d->tableViewIndexTitle(*this) : std::vector<std::string>{};

    // The old labels and line layer go first, so repeated drawing does not stack them.
    for (auto& old : letterLabels_) old->removeFromSuperview();
    letterLabels_.clear();
    layer().removeSublayer(lineLayer_);

    const double width = bounds().width;
    kit::Value segments = kit::Value::array();
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        const double y = double(i) * letterHeight_;
        auto label = std::make_shared<kit::Label>(kit::Rect{0, y, width, letterHeight_});
        label->font = kit::Font::system(fontSize_);
        label->textAlignment = kit::TextAlignment::Center;
        label->textColor = kit::Color::rgb(153, 153, 153);
        label->setText(letters_[i]);
        addSubview(label);
        letterLabels_.push_back(std::move(label));
        segments.push(kit::Value(y));
    }

    // Lines between the letters, stroked in a clear colour: drawn, never seen.
    lineLayer_->kind = "shape";
    lineLayer_->name = "letterLines";
    lineLayer_->frame = bounds();
    lineLayer_->properties = kit::Value::dict();
    lineLayer_->properties["strokeColor"] = kit::Value(kit::Color::clear().description());
    lineLayer_->properties["lineYs"] = std::move(segments);
    layer().addSublayer(lineLayer_);
    laidOut_ = true;
}

// The letter is reported before the start of touching, so the owner handles the selection first.
void LetterrailIndex::touchesBegan(kit::Point p) {
    hitTestLetter(p);
    if (auto d = delegate_.lock()) d->tableViewIndexTouchesBegan(*this);
}

void LetterrailIndex::touchesEnded() {
    if (auto d = delegate_.lock()) d->tableViewIndexTouchesEnd(*this);
}

void LetterrailIndex::hitTestLetter(kit::Point p) {
    const float y = std::floor(float(p.y));
    // Floored, so a finger slid above the first letter picks nothing.
    const double index = std::floor(double(y) / letterHeight_);
    // Compared as doubles: with no letters the upper bound is -1 and every touch is refused. The
    // check must precede the unsigned conversion below. With 15-point rows, y = 31.5 gives index
    // 2.
    if (index < 0 || index > double(letters_.size()) - 1) return;
    const auto i = std::size_t(index);
    if (auto d = delegate_.lock()) d->tableViewIndexDidSelectSection(*this, int(i), letters_[i]);
}

}  // namespace client
