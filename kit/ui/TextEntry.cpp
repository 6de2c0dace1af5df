#include "kit/ui/TextEntry.h"

#include "kit/foundation/Text.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {

TextEntry::TextEntry(View* v) : field_(dynamic_cast<TextField*>(v)), textView_(dynamic_cast<TextView*>(v)) {}

bool TextEntry::tap() { return field_ ? field_->userTap() : textView_ && textView_->userTap(); }

bool TextEntry::type(const std::string& s) { return field_ ? field_->userType(s) : textView_ && textView_->userType(s); }

bool TextEntry::replace(TextRange r, const std::string& s) {
    return field_ ? field_->userReplace(r, s) : textView_ && textView_->userReplace(r, s);
}

bool TextEntry::deleteBackward() {
    return field_ ? field_->userDeleteBackward() : textView_ && textView_->userDeleteBackward();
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
    // Only asked of an entry that is one (operator bool).
    return field_ ? field_->text() : textView_->text();
}

std::vector<std::string> TextEntry::keystrokes(const std::string& s) {
    std::vector<std::string> keys;
    bool join = false;
    bool pairedFlag = false;
    for (char32_t c : text::codePoints(s)) {
        bool extender = (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
                        (c >= 0x0300 && c <= 0x036F) || c == 0x200D;
        bool flag = c >= 0x1F1E6 && c <= 0x1F1FF;
        std::string piece = text::fromCodePoints(std::u32string(1, c));
        // "\r\n" is one character, one line end.
        const bool lineEnd = c == '\n' && !keys.empty() && keys.back() == "\r";
        if (!keys.empty() && (extender || join || lineEnd || (flag && pairedFlag))) {
            keys.back() += piece;
            pairedFlag = false;
        } else {
            keys.push_back(piece);
            pairedFlag = flag;
        }
        join = c == 0x200D;
    }
    return keys;
}

std::shared_ptr<View> TextEntry::editing() {
    auto r = View::firstResponder();
    return TextEntry(r.get()) ? r : nullptr;
}

void TextEntry::typeKeys(const std::shared_ptr<View>& field, const std::string& s, const std::function<void()>& afterKey) {
    TextEntry e(field.get());
    if (!e) return;
    for (auto& key : keystrokes(s)) {
        if (!field->isFirstResponder()) break;
        e.type(key);
        if (afterKey) afterKey();
    }
}

}  // namespace kit
