/*
 * Holds a line of text with its caret or selection, edits it on a person's behalf and works out
 * where it is drawn. Typing, deleting and committed input go through userReplace, which begins
 * editing if needed, asks the delegate, changes the text and sends EditingChanged. Drawing and
 * tapping share one chain: textRect gives the free area, textBox the scrolled box for it, and
 * indexIn turns a point in such a box into a caret place. Ranges are in UTF-16 units while layout
 * counts bytes of the visible text, so the two are converted where they meet.
 */
#include "kit/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"
#include "kit/ui/Caret.h"
#include "kit/ui/CaretPlaces.h"
#include "kit/ui/PangoText.h"
#include "kit/ui/TextMetrics.h"

namespace kit {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_.assign(std::move(text));
    marked_.reset();
    // The length is read after the assignment, so the caret lands at the end of the text as
    // stored.
    selection_ = {text_.length(), 0};
}

void TextField::setSelectedRange(TextRange r) { selection_ = text_.clamp(r); }

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && userInteractionEnabled; }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Keeps the field alive through the delegate and action calls below, which may drop the last
    // other reference to it.
    auto keep = weak_from_this().lock();
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // Emptied before anyone is told that editing began, and through setText, so neither
    // textFieldShouldClear nor EditingChanged comes of it.
    if (clearsOnBeginEditing) setText("");
    if (d) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    auto d = delegate();
    // The delegate is asked even when the end is forced; its refusal then just does not count.
    if (d && !d->textFieldShouldEndEditing(*this) && !isForcingEndEditing()) return false;
    Control::resignFirstResponder();
    // Shown from its start again.
    scroll_ = 0;
    if (d) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::userTap() {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    return becomeFirstResponder();
}

TextField::TapPlace TextField::tapPlaceAt(Point point) const {
    // A field that begins editing shows its text's start; one edited stays as it shows.
    const double scroll = isEditing() ? textRect().x - textBox().x : 0;
    // Laid out as if editing, whether it is or not, so that a text too wide for the field is read
    // from the box's left edge and not by its alignment.
    return {indexIn(textBoxAt(scroll, true), point), scroll};
}

bool TextField::userTapAt(const TapPlace& place) {
    if (!userTap()) return false;
    // Set only after userTap, since beginning to edit can run delegate code and clear the text;
    // setSelectedRange then clamps the caret to what is left. A tap found at 12 in a field that
    // clearsOnBeginEditing empties ends with the caret at 0.
    scroll_ = place.scroll;
    marked_.reset();
    setSelectedRange({place.caret, 0});
    return true;
}

bool TextField::userMoveCaret(CaretMove move) {
    if (!isFirstResponder()) return false;
    std::size_t to = 0;
    switch (move) {
        case CaretMove::Left:
        case CaretMove::Right: to = text_.stepped(selection_, move == CaretMove::Right); break;
        case CaretMove::Up:
        case CaretMove::LineStart: to = 0; break;
        case CaretMove::Down:
        case CaretMove::LineEnd: to = text_.length(); break;
    }
    // Only a bare caret already in place counts as staying: a selection {0, 5} with LineStart
    // gives {0, 0}, which differs, so it collapses and the result is true.
    if (selection_ == TextRange{to, 0}) return false;
    marked_.reset();
    setSelectedRange({to, 0});
    return true;
}

bool TextField::userType(const std::string& text) { return userReplace(selection_, text); }

bool TextField::userReplace(TextRange range, const std::string& typed) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    // What is pasted takes the form it is kept in, so what is sent is what is shown.
    const std::string replacement = WrittenText::normalized(typed, WrittenText::Lines::One);
    // Clamped after userTap above, because beginning to edit may have emptied the text the range
    // was meant for.
    TextRange r = text_.clamp(range);
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, r, replacement)) return false;
    text_.replace(r, replacement);
    marked_.reset();
    // Counted in UTF-16 units, not bytes: an emoji of two units typed over {1, 1} puts the caret
    // at 1 + 2 = 3.
    selection_ = {r.location + text::utf16Length(replacement), 0};
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::userDeleteBackward() {
    TextRange r = text_.deletionRange(selection_);
    // An empty range means there is nothing to delete; stopping here keeps the delegate from being
    // asked and EditingChanged from being sent.
    return r.length > 0 && userReplace(r, "");
}

bool TextField::userDeleteForward() {
    TextRange r = text_.forwardDeletionRange(selection_);
    return r.length > 0 && userReplace(r, "");
}

bool TextField::userPressReturn() {
    if (!isFirstResponder()) return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return false;
    sendActions(ControlEvent::EditingDidEndOnExit);
    return true;
}

bool TextField::userClear() {
    if (!isFirstResponder() && !userTap()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    setText("");
    sendActions(ControlEvent::EditingChanged);
    return true;
}

std::string TextField::visibleText() const {
    if (!secureTextEntry) return text_.string();
    std::string bullets;
    for (std::size_t i = 0, n = text::characterCount(text_.string()); i < n; ++i) bullets += "\u2022";
    return bullets;
}

Size TextField::sizeThatFits(Size size) const {
    double w = TextMetrics::width(text_.string().empty() ? placeholder : text_.string(), font);
    // The given size is a minimum: a text 240.3 wide offered 200 asks for 241, and a short one
    // still for 200.
    return {std::max(size.width, std::ceil(w)), std::max(size.height, font.lineHeight())};
}

bool TextField::showsSideView(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return isEditing();
        case TextFieldViewMode::UnlessEditing: return !isEditing();
        case TextFieldViewMode::Never: break;
    }
    return false;
}

Rect TextField::textRect() const {
    const Rect b = bounds();
    const double inset = borderStyle == TextBorderStyle::None ? 0 : 7;
    double left = b.x + inset, right = b.maxX() - inset;
    if (leftView_ && !leftView_->hidden && showsSideView(leftViewMode)) {
        // The further of inset and side view counts, not their sum: with an inset of 7 and a left
        // view ending at 30, the text starts at 30.
        left = std::max(left, leftView_->frame().maxX());
    }
    if (rightView_ && !rightView_->hidden && showsSideView(rightViewMode)) {
        right = std::min(right, rightView_->frame().minX());
    }
    return {left, b.y, right - left, b.height};
}

std::size_t TextField::visibleCaretIndex() const {
    const std::size_t byte = text_.byteOffset(selection_.end());
    if (!secureTextEntry) return byte;
    // Each code point shows as one bullet of three bytes, so a caret after two code points is at
    // byte 6, whatever those take in the real text.
    return text::characterCount(std::string_view(text_.string()).substr(0, byte)) * std::string_view("\u2022").size();
}

namespace {
// The visible text on one line, as a field being edited lays it out.
pangotext::LaidPtr textFieldLine(const std::string& visible, const Font& font) {
    return pangotext::layOutAndKeep(visible, font, 0, TextMetrics::Wrap::Word);
}
}  // namespace

Rect TextField::textBoxAt(double scroll, bool editing) const {
    const Rect area = textRect();
    if (!editing || text_.string().empty()) return area;
    const pangotext::LaidPtr laid = textFieldLine(visibleText(), font);
    if (laid->lines.empty()) return area;
    // The caret's width counts too, so that it still shows after the last character.
    const double width = laid->lines.front().width + Caret::kWidth;
    if (width <= area.width) return area;
    // Never further than shows the text's end at the right edge.
    scroll = std::clamp(scroll, 0.0, width - area.width);
    return {area.x - scroll, area.y, width, area.height};
}

Rect TextField::textBox() const {
    Rect box = textBoxAt(scroll_, isEditing());
    const Rect area = textRect();
    if (box.width <= area.width) return box;
    // The caret in sight: moved in no further than it must be.
    const pangotext::LaidPtr laid = textFieldLine(visibleText(), font);
    const double caret = CaretPlaces::xOf(laid->lines, 0, visibleCaretIndex());
    // Starts from the present scroll, raises it if the caret is past the right edge and lowers it
    // if past the left. With an area of 100 and a caret 2 wide, a caret at 130 takes the scroll
    // from 0 to 32; a later one at 20 takes it back to 20.
    const double scroll = std::min(std::max(area.x - box.x, caret + Caret::kWidth - area.width), caret);
    // Stored although the method is const: the next read starts from this scroll, which keeps the
    // text still while the caret moves within sight.
    scroll_ = std::clamp(scroll, 0.0, box.width - area.width);
    return textBoxAt(scroll_, isEditing());
}

std::size_t TextField::indexIn(const Rect& box, Point point) const {
    const std::string visible = visibleText();
    const pangotext::LaidPtr laid = textFieldLine(visible, font);
    if (visible.empty() || laid->lines.empty()) return 0;
    // A text wider than its area is laid from the box's left edge.
    const TextAlignment alignment = box.width > textRect().width ? TextAlignment::Left : textAlignment;
    const double origin = pangotext::alignedX(laid->lines.front(), box.width, alignment);
    const std::size_t byte = CaretPlaces::indexAt(laid->lines, 0, point.x - box.x - origin);
    if (!secureTextEntry) return text_.unitsAt(byte);
    // A bullet for each code point.
    std::size_t units = 0;
    const std::vector<char32_t> points = text::codePoints(text_.string());
    // The byte divided by the bullet's size is the number of bullets before the point; the real
    // code points behind them are added up in UTF-16 units. For a letter, an emoji of two units
    // and a letter, byte 6 is two bullets and gives 1 + 2 = 3.
    for (std::size_t k = 0; k < points.size() && k < byte / std::string_view("\u2022").size(); ++k) {
        units += points[k] >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::size_t TextField::characterIndexAt(Point point) const { return indexIn(textBox(), point); }

bool TextField::userSetMarkedText(const std::string& text) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    // The one call through which marked_ can gain a range; elsewhere it is only cleared.
    text_.setMarked(marked_, selection_, text);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::userCommitMarkedText(const std::string& text) {
    if (!marked_) return userType(text);
    const TextRange r = *marked_;
    // Copied and cleared first, so a delegate asked by userReplace sees no text under composition.
    // With {2, 2} marked, it is asked about replacing just that range.
    marked_.reset();
    if (userReplace(r, text)) return true;
    // Refused: the unfinished text goes, as it does when composing is cancelled.
    text_.dropMarked(r, selection_);
    sendActions(ControlEvent::EditingChanged);
    return false;
}

}  // namespace kit
