#include "kit/ui/TextField.h"

#include <cmath>

#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"
#include "kit/ui/TextMetrics.h"

namespace kit {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_.assign(std::move(text));
    marked_.reset();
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
    auto keep = weak_from_this().lock();
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    if (clearsOnBeginEditing) setText("");
    if (d) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    auto d = delegate();
    if (d && !d->textFieldShouldEndEditing(*this) && !isForcingEndEditing()) return false;
    Control::resignFirstResponder();
    if (d) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::userTap() {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    return becomeFirstResponder();
}

bool TextField::userType(const std::string& text) { return userReplace(selection_, text); }

bool TextField::userReplace(TextRange range, const std::string& typed) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    // What is pasted takes the form it is kept in, so what is sent is what is shown.
    const std::string replacement = WrittenText::normalized(typed, WrittenText::Lines::One);
    TextRange r = text_.clamp(range);
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, r, replacement)) return false;
    text_.replace(r, replacement);
    marked_.reset();
    selection_ = {r.location + text::utf16Length(replacement), 0};
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::userDeleteBackward() {
    TextRange r = text_.deletionRange(selection_);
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
    return {std::max(size.width, std::ceil(w)), std::max(size.height, font.lineHeight())};
}

bool TextField::userSetMarkedText(const std::string& text) {
    if (!isFirstResponder() && !userTap()) return false;
    auto keep = weak_from_this().lock();
    text_.setMarked(marked_, selection_, text);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::userCommitMarkedText(const std::string& text) {
    if (!marked_) return userType(text);
    const TextRange r = *marked_;
    marked_.reset();
    if (userReplace(r, text)) return true;
    // Refused: the unfinished text goes, as it does when composing is cancelled.
    text_.dropMarked(r, selection_);
    sendActions(ControlEvent::EditingChanged);
    return false;
}

}  // namespace kit
