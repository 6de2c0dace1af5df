/*
 * Holds an editable text with its selection and marked range, and turns taps, keys and input
 * method calls into changes of them. Typing, pasting and deleting pass through userReplace, where
 * the delegate may refuse. Each change of the text ends in textChanged, which drops the held
 * layout and sizes the content anew. Carets, taps and vertical moves all read that one layout from
 * drawnLaid. It counts in bytes while selections count in UTF-16 units, so text_ converts between
 * the two.
 */
#include "kit/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"
#include "kit/ui/CaretPlaces.h"
#include "kit/ui/PangoText.h"
#include "kit/ui/TextMetrics.h"

namespace kit {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

// The scroll view gets the same object as its own delegate, so both sets of calls reach one place;
// an expired pointer leaves both without one.
void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    delegate_ = d;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

// Attributes go, composing ends and the caret moves to the end. The delegate is not told, as it
// hears only of a person's changes.
void TextView::setText(std::string text) {
    text_.assign(std::move(text));
    attributed_ = {};
    marked_.reset();
    selection_ = {text_.length(), 0};
    textChanged();
}

void TextView::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_.assign(attributed_.string());
    marked_.reset();
    selection_ = {text_.length(), 0};
    textChanged();
}

void TextView::setSelectedRange(TextRange r) {
    selection_ = text_.clamp(r);
    // Holds the view alive through the callback, in case the delegate lets go of the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
    scrollToCaret();
}

// Text stands 5 points inside the insets on each side, which is the 10 that textWidth takes off:
// with no left or right inset, a 320 point view gives x 5 and width 310.
Rect TextView::textBox() const {
    const double height = std::max(bounds().height, contentSize().height);
    return {textContainerInset.left + 5, textContainerInset.top, textWidth(bounds().width),
            height - textContainerInset.top - textContainerInset.bottom};
}

double TextView::textWidth(double viewWidth) const {
    return viewWidth - textContainerInset.left - textContainerInset.right - 10;
}

// Only the width of size counts, and zero or less means the view's own. An empty text still gets
// one line of the font. Three 15 point lines with insets of 8 and 8 give 45 + 16 = 61.
Size TextView::sizeThatFits(Size size) const {
    const double width = textWidth(size.width > 0 ? size.width : bounds().width);
    Size s = attributed_.empty() ? TextMetrics::boundingSize(text_.string(), font, {width, 0})
                                 : TextMetrics::boundingSize(attributed_, font, {width, 0});
    double h = std::max(s.height, font.lineHeight()) + textContainerInset.top + textContainerInset.bottom;
    return {size.width > 0 ? size.width : bounds().width, std::ceil(h)};
}

// The font is a public field that changes without a call, so it is compared here along with the
// width; a change of text must reset laid_ through textChanged. The returned reference holds only
// until the layout is next replaced.
const pangotext::Laid& TextView::drawnLaid() const {
    const double width = textWidth(bounds().width);
    if (!laid_ || laidWidth_ != width || !(laidFont_ == font)) {
        if (attributed_.empty()) {
            laid_ = pangotext::layOutAndKeep(text_.string(), font, width, TextMetrics::Wrap::Word);
        } else {
            pangotext::Settings settings;
            settings.maxWidth = width;
            const pangotext::AttrListPtr attrs = pangotext::attributesOf(attributed_);
            laid_ = pangotext::layOutAndKeep(text_.string(), attrs.get(), font, settings);
        }
        laidWidth_ = width;
        laidFont_ = font;
    }
    return *laid_;
}

// Call this after text_ and attributed_ are both set, since the new size may be laid out from them
// at once. The x kept for up and down moves belonged to the old lines, so it is forgotten.
void TextView::textChanged() {
    laid_.reset();
    goalAt_.reset();
    updateContentSize();
}

void TextView::updateContentSize() {
    if (!attributed_.empty() || text_.string().empty()) {
        setContentSize({bounds().width, sizeThatFits({bounds().width, 0}).height});
        return;
    }
    // What sizeThatFits measures, from the layout the caret is found in.
    double lines = 0;
    for (const pangotext::Line& line : drawnLaid().lines) lines += line.height;
    const double h = std::max(lines, font.lineHeight()) + textContainerInset.top + textContainerInset.bottom;
    setContentSize({bounds().width, std::ceil(h)});
}

// The caret is the end of the selection. lineHolding gives both the line's index and, through top,
// its distance below the start of the text.
Rect TextView::caretRect() const {
    const std::size_t index = std::min(text_.byteOffset(selection_.end()), text_.string().size());
    const std::vector<pangotext::Line>& lines = drawnLaid().lines;
    if (lines.empty()) return {0, textContainerInset.top, bounds().width, font.lineHeight()};
    const double spacing = attributed_.empty() ? 0 : attributed_.lineSpacing;
    double top = 0;
    const pangotext::Line& line = lines[pangotext::lineHolding(lines, index, spacing, top)];
    return {0, textContainerInset.top + top, bounds().width, line.height};
}

// The line must be one of the drawn lines, as at() throws for any other index.
double TextView::lineOrigin(std::size_t line) const {
    return pangotext::alignedX(drawnLaid().lines.at(line), textWidth(bounds().width), textAlignment);
}

std::size_t TextView::characterIndexAt(Point point) const {
    const std::vector<pangotext::Line>& lines = drawnLaid().lines;
    const Rect box = textBox();
    const double spacing = attributed_.empty() ? 0 : attributed_.lineSpacing;
    if (lines.empty()) return 0;
    const std::optional<std::size_t> line = CaretPlaces::lineAt(lines, point.y - box.y, spacing);
    if (!line) return text_.length();
    // The line's own origin comes off as well, since centered or right aligned lines start further
    // in. With the box at x 5 and an origin of 20, a tap at x 65 is looked up at 40 within the
    // line.
    return text_.unitsAt(CaretPlaces::indexAt(lines, *line, point.x - box.x - lineOrigin(*line)));
}

void TextView::scrollToCaret() {
    if (!isFirstResponder()) return;
    const Rect caret = caretRect();
    // Grown by the insets so that the first line brings the top of the content into view: a caret
    // line at y 8, 15 high, with insets of 8 and 8 becomes y 0, height 31.
    const Rect shown{caret.x, caret.y - textContainerInset.top, caret.width,
                     caret.height + textContainerInset.top + textContainerInset.bottom};
    scrollRectToVisible(shown, false);
}

// A new width wraps the text differently, so the content height is found again at each layout.
void TextView::layoutSubviews() { updateContentSize(); }

// The delegate is asked before the base class takes the focus and told only once that has worked.
// A view already editing returns true without either call.
bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = weak_from_this().lock();
    auto d = delegate();
    if (d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!ScrollView::becomeFirstResponder()) return false;
    if (d) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    auto d = delegate();
    // The delegate is asked even when the end of editing is forced; its refusal just does not
    // count then.
    if (d && !d->textViewShouldEndEditing(*this) && !isForcingEndEditing()) return false;
    ScrollView::resignFirstResponder();
    if (d) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::userTap() {
    if (!userInteractionEnabled || !isVisible()) return false;
    return becomeFirstResponder();
}

bool TextView::userTapAtCaret(std::size_t caret) {
    if (!userTap()) return false;
    // What an input method was composing stays as it stands.
    marked_.reset();
    // Runs after editing has begun, and clamps the caret in case the delegate shortened the text
    // meanwhile.
    setSelectedRange({caret, 0});
    return true;
}

bool TextView::userMoveCaret(CaretMove move) {
    if (!isFirstResponder()) return false;
    const std::size_t from = selection_.end();
    std::size_t to = from;
    std::optional<double> goal;
    const std::vector<pangotext::Line>& lines = drawnLaid().lines;
    if (move == CaretMove::Left || move == CaretMove::Right) {
        to = text_.stepped(selection_, move == CaretMove::Right);
    } else if (!lines.empty()) {
        const std::size_t byte = text_.byteOffset(from);
        const std::size_t k = CaretPlaces::lineOf(lines, byte);
        if (move == CaretMove::LineStart) {
            to = text_.unitsAt(lines[k].start);
        } else if (move == CaretMove::LineEnd) {
            to = text_.unitsAt(CaretPlaces::lineEnd(lines, k));
        } else if (move == CaretMove::Up && k == 0) {
            to = 0;
        } else if (move == CaretMove::Down && k + 1 == lines.size()) {
            to = text_.length();
        } else {
            goal = goalAt_ == from ? goalX_ : lineOrigin(k) + CaretPlaces::xOf(lines, k, byte);
            const std::size_t next = move == CaretMove::Up ? k - 1 : k + 1;
            to = text_.unitsAt(CaretPlaces::indexAt(lines, next, *goal - lineOrigin(next)));
        }
    }
    // With a selection, a move that ends where it began still counts, because it collapses the
    // selection.
    if (to == from && selection_.length == 0) return false;
    marked_.reset();
    setSelectedRange({to, 0});
    // Read back after setSelectedRange, which clamps and lets the delegate move the caret. Moves
    // without a goal clear it.
    goalAt_ = goal ? std::optional<std::size_t>(selection_.location) : std::nullopt;
    if (goal) goalX_ = *goal;
    return true;
}

bool TextView::userType(const std::string& text) { return userReplace(selection_, text); }

// Editing begins first if it has not, and a failure there leaves the text untouched. The delegate
// sees the clamped range and the normalized text, exactly what would go in.
bool TextView::userReplace(TextRange range, const std::string& typed) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    // What is pasted takes the form it is kept in, so what is sent is what is shown.
    const std::string replacement = WrittenText::normalized(typed, WrittenText::Lines::Many);
    TextRange r = text_.clamp(range);
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, r, replacement)) return false;
    text_.replace(r, replacement);
    attributed_ = {};
    marked_.reset();
    // Counted in UTF-16 units: an emoji stored as a surrogate pair, typed at 4, leaves the caret
    // at 6.
    selection_ = {r.location + text::utf16Length(replacement), 0};
    textChanged();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    return true;
}

bool TextView::userDeleteBackward() {
    TextRange r = text_.deletionRange(selection_);
    // An empty range returns false before the delegate is asked.
    return r.length > 0 && userReplace(r, "");
}

bool TextView::userDeleteForward() {
    TextRange r = text_.forwardDeletionRange(selection_);
    return r.length > 0 && userReplace(r, "");
}

bool TextView::userSetMarkedText(const std::string& text) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    text_.setMarked(marked_, selection_, text);
    // The attributes described the text before this change, so the view goes back to its plain
    // font.
    attributed_ = {};
    textChanged();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    return true;
}

bool TextView::userCommitMarkedText(const std::string& text) {
    if (!marked_) return userType(text);
    const TextRange r = *marked_;
    // Cleared before userReplace asks the delegate, so markedTextRange is already empty then; r
    // keeps the range for the refusal below.
    marked_.reset();
    if (userReplace(r, text)) return true;
    // Refused: the unfinished text goes, as it does when composing is cancelled.
    text_.dropMarked(r, selection_);
    attributed_ = {};
    textChanged();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    // False means the chosen text was not taken, though the text has still changed and the
    // delegate has heard of it.
    return false;
}

}  // namespace kit
