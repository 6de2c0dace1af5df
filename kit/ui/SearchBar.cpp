/*
 * Puts a text field over a background picture and passes its events on. The text has no second
 * copy here: reads and writes go straight to the field. Events come back by two routes: the field
 * asks the relay, its delegate, whether editing may begin and what the return key does, while
 * edits arrive through a control target. Both end at the bar's weakly held delegate, looked up
 * afresh for each event.
 */
#include "kit/ui/SearchBar.h"

#include <utility>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"

namespace kit {

// The field's delegate: hands its questions on to the bar's delegate.
class SearchBar::FieldRelay : public TextFieldDelegate {
public:
    // A plain reference is enough while the bar owns the relay; a relay kept beyond the bar's life
    // would dangle.
    explicit FieldRelay(SearchBar& bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        // Without a delegate editing may begin, the same answer as the delegate's default.
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    bool textFieldShouldReturn(TextField&) override {
        // The key is handled; whether the keyboard goes is the delegate's call.
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

private:
    SearchBar& bar_;
};

SearchBar::SearchBar(const Rect& frame)
    : View(frame),
      background_(std::make_shared<ImageView>()),
      field_(std::make_shared<TextField>()),
      icon_(std::make_shared<ImageView>()),
      relay_(std::make_shared<FieldRelay>(*this)) {
    background_->contentMode = ContentMode::ScaleToFill;
    addSubview(background_);
    field_->returnKeyType = ReturnKeyType::Search;
    field_->font = Font::system(14);
    field_->backgroundColor = Color::clear();
    field_->clearButtonMode = TextFieldViewMode::WhileEditing;
    icon_->contentMode = ContentMode::Center;
    icon_->setFrame({0, 0, kIconWidth, kFieldHeight});
    field_->setLeftView(icon_);
    field_->leftViewMode = TextFieldViewMode::Always;
    field_->setDelegate(relay_);
    // The field lives inside the bar, so the bar outlives every event it sends.
    field_->addTarget(this, ControlEvent::EditingChanged, [this] {
        if (auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
    });
    addSubview(field_);
    // Run by hand so that both frames are right as soon as the bar is built.
    layoutSubviews();
}

// searchField() hands out shared ownership, so the field can outlive the bar. Its target captures
// this and has to go first.
SearchBar::~SearchBar() { field_->removeTarget(this); }

const std::string& SearchBar::text() const { return field_->text(); }

void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }

void SearchBar::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    applyPlaceholder();
}

Color SearchBar::textColor() const { return field_->textColor; }

void SearchBar::setTextColor(Color color) { field_->textColor = color; }

void SearchBar::setPlaceholderColor(Color color) {
    placeholderColor_ = color;
    applyPlaceholder();
}

// The text, font and colour are joined into one attributed string here, so a change to any of them
// shows after another call. A font set directly on the field makes no such call.
void SearchBar::applyPlaceholder() {
    field_->placeholder = placeholder_;
    TextAttributes attributes;
    attributes.font = field_->font;
    attributes.color = placeholderColor_;
    field_->attributedPlaceholder = AttributedString(placeholder_, attributes);
}

void SearchBar::setSearchIcon(ImagePtr image) { icon_->image = std::move(image); }

void SearchBar::setSearchFieldBackgroundImage(ImagePtr image) { background_->image = std::move(image); }

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }

bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }

// A bar of 320 by 44 gives a field 304 wide at y 8. At 16 wide or less the width is held at 0, and
// a bar lower than the field pins it to the top.
void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    const double width = b.width > 2 * kFieldInset ? b.width - 2 * kFieldInset : 0;
    const double y = b.height > kFieldHeight ? (b.height - kFieldHeight) / 2 : 0;
    const Rect fieldFrame{kFieldInset, y, width, kFieldHeight};
    background_->setFrame(fieldFrame);
    field_->setFrame(fieldFrame);
}

}  // namespace kit
