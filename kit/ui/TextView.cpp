#include "kit/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"
#include "kit/ui/PangoText.h"
#include "kit/ui/TextMetrics.h"

namespace kit {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    delegate_ = d;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TextView::setText(std::string text) {
    text_.assign(std::move(text));
    attributed_ = {};
    marked_.reset();
    selection_ = {text_.length(), 0};
    updateContentSize();
}

void TextView::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_.assign(attributed_.string());
    marked_.reset();
    selection_ = {text_.length(), 0};
    updateContentSize();
}

void TextView::setSelectedRange(TextRange r) {
    selection_ = text_.clamp(r);
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
    scrollToCaret();
}

double TextView::textWidth(double viewWidth) const {
    return viewWidth - textContainerInset.left - textContainerInset.right - 10;
}

Size TextView::sizeThatFits(Size size) const {
    const double width = textWidth(size.width > 0 ? size.width : bounds().width);
    Size s = attributed_.empty() ? TextMetrics::boundingSize(text_.string(), font, {width, 0})
                                 : TextMetrics::boundingSize(attributed_, font, {width, 0});
    double h = std::max(s.height, font.lineHeight()) + textContainerInset.top + textContainerInset.bottom;
    return {size.width > 0 ? size.width : bounds().width, std::ceil(h)};
}

void TextView::updateContentSize() {
    Size s = sizeThatFits({bounds().width, 0});
    setContentSize({bounds().width, s.height});
}

Rect TextView::caretRect() const {
    const std::string& s = text_.string();
    const std::size_t index = std::min(text_.byteOffset(selection_.end()), s.size());
    // Laid out as it is drawn: plain, at the text's width.
    const pangotext::LaidPtr laid = pangotext::layOutAndKeep(s, font, textWidth(bounds().width), TextMetrics::Wrap::Word);
    if (laid->lines.empty()) return {0, textContainerInset.top, bounds().width, font.lineHeight()};
    double top = 0;
    const pangotext::Line& line = laid->lines[pangotext::lineHolding(laid->lines, index, top)];
    return {0, textContainerInset.top + top, bounds().width, line.height};
}

void TextView::scrollToCaret() {
    if (!isFirstResponder()) return;
    const Rect caret = caretRect();
    const Rect shown{caret.x, caret.y - textContainerInset.top, caret.width,
                     caret.height + textContainerInset.top + textContainerInset.bottom};
    scrollRectToVisible(shown, false);
}

void TextView::layoutSubviews() { updateContentSize(); }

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
    if (d && !d->textViewShouldEndEditing(*this) && !isForcingEndEditing()) return false;
    ScrollView::resignFirstResponder();
    if (d) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::userTap() {
    if (!userInteractionEnabled || !isVisible()) return false;
    return becomeFirstResponder();
}

bool TextView::userType(const std::string& text) { return userReplace(selection_, text); }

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
    selection_ = {r.location + text::utf16Length(replacement), 0};
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    return true;
}

bool TextView::userDeleteBackward() {
    TextRange r = text_.deletionRange(selection_);
    return r.length > 0 && userReplace(r, "");
}

bool TextView::userSetMarkedText(const std::string& text) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    text_.setMarked(marked_, selection_, text);
    attributed_ = {};
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    return true;
}

bool TextView::userCommitMarkedText(const std::string& text) {
    if (!marked_) return userType(text);
    const TextRange r = *marked_;
    marked_.reset();
    if (userReplace(r, text)) return true;
    // Refused: the unfinished text goes, as it does when composing is cancelled.
    text_.dropMarked(r, selection_);
    attributed_ = {};
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    return false;
}

}  // namespace kit
