#pragma once
// What a desktop window hands on to whoever drives the views the way a
// person's keyboard does: typed text and the system keys.  The finger's
// touches go to the views themselves as they happen (kit::LiveTouch).

#include <string>

#include "kit/ui/Geometry.h"
#include "kit/ui/TextEditing.h"

namespace kit::window {

class WindowInput {
public:
    virtual ~WindowInput() = default;
    // Committed text: a typed key or a word from an input method.
    virtual void typeText(const std::string& text) = 0;
    // An input method's unfinished text (marked in the field until a word
    // is committed through typeText); empty when composing is given up.
    virtual void composeText(const std::string& /*text*/) {}
    virtual void deleteBackward() = 0;
    // The forward delete key.
    virtual void deleteForward() {}
    // The arrow keys, Home and End.
    virtual void moveCaret(CaretMove /*move*/) {}
    virtual void pressReturn() = 0;
    // Escape: what shows over the screens closes first, else the back button.
    virtual void back() = 0;
};

}  // namespace kit::window
