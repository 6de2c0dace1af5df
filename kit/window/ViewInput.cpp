/*
 * Looks up the field being edited anew through TextEntry::editing() for each key, so no field is
 * remembered between calls and a change of focus takes effect with the next key. Only back() uses
 * the window held here.
 */
#include "kit/window/ViewInput.h"

#include "kit/ui/BackNavigation.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/Window.h"

namespace kit::window {

// Keys with nothing being edited go nowhere.
void ViewInput::typeText(const std::string& text) {
    auto field = TextEntry::editing();
    if (!field) return;
    TextEntry entry(field.get());
    // The word an input method was composing replaces its unfinished text.
    if (entry.composing()) {
        // The whole word goes in at once here, while typeKeys below feeds it as single keys.
        entry.commitMarkedText(text);
    } else {
        TextEntry::typeKeys(field, text);
    }
}

void ViewInput::composeText(const std::string& text) {
    auto field = TextEntry::editing();
    TextEntry entry(field.get());
    // Empty text passes only while something is marked, where it ends the composition; with
    // nothing marked the field is left untouched.
    if (field && (!text.empty() || entry.composing())) entry.setMarkedText(text);
}

void ViewInput::deleteBackward() {
    if (auto field = TextEntry::editing()) TextEntry(field.get()).deleteBackward();
}

void ViewInput::deleteForward() {
    if (auto field = TextEntry::editing()) TextEntry(field.get()).deleteForward();
}

void ViewInput::moveCaret(CaretMove move) {
    auto field = TextEntry::editing();
    TextEntry entry(field.get());
    if (field && !entry.composing()) entry.moveCaret(move);
}

void ViewInput::pressReturn() {
    if (auto field = TextEntry::editing()) TextEntry(field.get()).pressReturn();
}

void ViewInput::back() { BackNavigation::escape(*window_); }

}  // namespace kit::window
