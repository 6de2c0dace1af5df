#include "kit/window/DriverInput.h"

#include "kit/testing/Driver.h"

namespace kit::window {

// A click on nothing that answers does nothing, as a finger would.
void DriverInput::tap(Point inWindow) { driver_.tapAt(inWindow); }

void DriverInput::typeText(const std::string& text) {
    if (driver_.editingView()) driver_.type(text);
}

void DriverInput::deleteBackward() {
    if (auto field = driver_.editingView()) driver_.deleteBackward(field);
}

void DriverInput::pressReturn() {
    if (driver_.editingView()) driver_.pressReturn();
}

void DriverInput::back() { driver_.back(); }

}  // namespace kit::window
