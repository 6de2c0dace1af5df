#pragma once
// A person's typing into a text field or text view, through the same entry
// points a keyboard uses (so the delegate may refuse a change): a key at a
// time, a committed word, the delete keys, the caret's keys, return.
// Headless: used by the testing driver and by the desktop window alike.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/TextEditing.h"
#include "kit/ui/TextRange.h"

namespace kit {

class TextField;
class TextView;
class View;

class TextEntry {
public:
    // Empty (false) when the view takes no typing.
    explicit TextEntry(View* view);
    explicit operator bool() const { return field_ || textView_; }

    // A tap on it: editing begins if the delegate lets it.
    bool tap();
    // One change, as one key or a pasted text.
    bool type(const std::string& text);
    bool replace(TextRange range, const std::string& text);
    bool deleteBackward();
    bool deleteForward();
    // An arrow, home or end key (false when the caret stays).
    bool moveCaret(CaretMove move);
    // An input method: unfinished text (marked), then the chosen text.
    bool setMarkedText(const std::string& text);
    bool commitMarkedText(const std::string& text);
    // Whether an input method's unfinished text is in it.
    bool composing() const;
    bool pressReturn();
    // Only of an entry that is one (operator bool).
    const std::string& text() const;
    TextRange selectedRange() const;

    // What a person's keystrokes would put in, one key at a time: a
    // character with the marks, selectors and joined parts that belong to it.
    static std::vector<std::string> keystrokes(const std::string& text);
    // The text input being edited now, or null.
    static std::shared_ptr<View> editing();
    // Key by key into the field while it stays the one edited (a delegate
    // may end editing mid-way); `afterKey` runs after each key.
    static void typeKeys(const std::shared_ptr<View>& field, const std::string& text,
                         const std::function<void()>& afterKey = {});

private:
    TextField* field_ = nullptr;
    TextView* textView_ = nullptr;
};

}  // namespace kit
