/*
 * Passes a person's editing actions on to whichever of the two text inputs a view turns out to be.
 * The constructor finds that out once by dynamic_cast, and each call then takes the field if there
 * is one, else the text view; with neither, the calls that act do nothing and return false. The
 * pointers keep nothing alive, so an entry is for use while its view is held elsewhere.
 */
#include "kit/ui/TextEntry.h"

#include "kit/ui/TextEditing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {

// A null view is allowed: both casts give null and the entry is empty, which editing() relies on
// when nothing is first responder.
TextEntry::TextEntry(View* v) : field_(dynamic_cast<TextField*>(v)), textView_(dynamic_cast<TextView*>(v)) {}

bool TextEntry::tap() { return field_ ? field_->userTap() : textView_ && textView_->userTap(); }

bool TextEntry::type(const std::string& s) { return field_ ? field_->userType(s) : textView_ && textView_->userType(s); }

bool TextEntry::replace(TextRange r, const std::string& s) {
    return field_ ? field_->userReplace(r, s) : textView_ && textView_->userReplace(r, s);
}

bool TextEntry::deleteBackward() {
    return field_ ? field_->userDeleteBackward() : textView_ && textView_->userDeleteBackward();
}

bool TextEntry::deleteForward() {
    return field_ ? field_->userDeleteForward() : textView_ && textView_->userDeleteForward();
}

bool TextEntry::moveCaret(CaretMove move) {
    return field_ ? field_->userMoveCaret(move) : textView_ && textView_->userMoveCaret(move);
}

bool TextEntry::setMarkedText(const std::string& s) {
    return field_ ? field_->userSetMarkedText(s) : textView_ && textView_->userSetMarkedText(s);
}

bool TextEntry::commitMarkedText(const std::string& s) {
    return field_ ? field_->userCommitMarkedText(s) : textView_ && textView_->userCommitMarkedText(s);
}

bool TextEntry::composing() const {
    return field_ ? field_->markedTextRange().has_value() : textView_ && textView_->markedTextRange().has_value();
}

bool TextEntry::pressReturn() {
    return field_ ? field_->userPressReturn() : textView_ && textView_->userPressReturn();
}

const std::string& TextEntry::text() const {
    return field_ ? field_->text() : textView_->text();
}

TextRange TextEntry::selectedRange() const {
    return field_ ? field_->selectedRange() : textView_->selectedRange();
}

std::vector<std::string> TextEntry::keystrokes(const std::string& s) { return TextEditing::characters(s); }

std::shared_ptr<View> TextEntry::editing() {
    auto r = View::firstResponder();
    return TextEntry(r.get()) ? r : nullptr;
}

void TextEntry::typeKeys(const std::shared_ptr<View>& field, const std::string& s, const std::function<void()>& afterKey) {
    TextEntry e(field.get());
    if (!e) return;
    for (auto& key : keystrokes(s)) {
        // Checked before each key because a TextField that is not being edited would begin editing
        // again on userType. A field not yet edited therefore gets nothing here.
        if (!field->isFirstResponder()) break;
        // A refused key does not stop the ones after it, and afterKey runs for it too.
        e.type(key);
        if (afterKey) afterKey();
    }
}

}  // namespace kit
