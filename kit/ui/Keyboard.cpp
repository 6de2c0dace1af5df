/*
 * Tracks whether the keyboard is up and tells observers when its frame changes. The flag and input
 * language live in the current Environment, while frames are computed on demand from the screen
 * and InputArea's present heights. Showing, hiding and resizing post notifications first, then let
 * KeyboardAvoidance adjust scroll views.
 */
#include "kit/ui/Keyboard.h"

#include <string>
#include <utility>

#include "kit/foundation/Environment.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/KeyboardAvoidance.h"

namespace kit {

namespace {
struct KeyboardState {
    bool visible = false;
    std::string language = "en-US";
};
bool& visible() { return Environment::current().get<KeyboardState>().visible; }

void announce(const char* willName, const char* didName, Rect from, Rect to) {
    Value info;
    info[Keyboard::frameBeginKey] = Keyboard::rectValue(from);
    info[Keyboard::frameEndKey] = Keyboard::rectValue(to);
    info[Keyboard::durationKey] = Keyboard::animationDuration;
    NotificationCenter::defaultCenter().post(willName, {}, info);
    NotificationCenter::defaultCenter().post(Keyboard::willChangeFrameNotification, {}, info);
    std::string did = didName;
    // The did- notification waits out the animation on the main run loop, holding its own copies
    // of the name and info; a later show or hide does not withdraw it.
    RunLoop::main().schedule(Keyboard::animationDuration,
                             [did, info] { NotificationCenter::defaultCenter().post(did, {}, info); });
}
}  // namespace

std::string Keyboard::inputModeLanguage() { return Environment::current().get<KeyboardState>().language; }

void Keyboard::setInputModeLanguage(std::string language) {
    Environment::current().get<KeyboardState>().language = std::move(language);
}

double Keyboard::height() { return Screen::main().width <= 320 ? 216 : 258; }

// Anchored to the screen's bottom: on a 320 by 480 screen with the system keys (216) and a
// 44-point accessory, h is 260 and y is 220.
Rect Keyboard::shownFrame() {
    auto& s = Screen::main();
    double h = InputArea::keysHeight() + InputArea::accessoryHeight();
    return {0, s.height - h, s.width, h};
}

Rect Keyboard::hiddenFrame() {
    Rect r = shownFrame();
    r.y = Screen::main().height;
    return r;
}

void Keyboard::show() {
    // Shown again (another field took over) it still announces, as screens
    // re-read the frame then.
    Rect from = visible() ? shownFrame() : hiddenFrame();
    visible() = true;
    announce(willShowNotification, didShowNotification, from, shownFrame());
    // After the screens moved what they move themselves.
    KeyboardAvoidance::keyboardShown();
}

void Keyboard::hide() {
    if (!visible()) return;
    // Cleared before posting, so observers already read isVisible() as false and a nested hide()
    // returns at once.
    visible() = false;
    announce(willHideNotification, didHideNotification, shownFrame(), hiddenFrame());
    KeyboardAvoidance::keyboardHidden();
}

// The caller must take `from` before swapping views, since shownFrame() measures whatever
// InputArea holds now.
void Keyboard::changed(const Rect& from) {
    if (!visible()) return;
    announce(willShowNotification, didShowNotification, from, shownFrame());
    KeyboardAvoidance::keyboardShown();
}

bool Keyboard::isVisible() { return visible(); }

Value Keyboard::rectValue(const Rect& r) {
    return Value{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

Rect Keyboard::rectFromValue(const Value& v) {
    return {v["x"].doubleValue(), v["y"].doubleValue(), v["width"].doubleValue(), v["height"].doubleValue()};
}

Rect Keyboard::frameEnd(const Notification& n) { return rectFromValue(n.userInfo[frameEndKey]); }
Rect Keyboard::frameBegin(const Notification& n) { return rectFromValue(n.userInfo[frameBeginKey]); }
double Keyboard::duration(const Notification& n) { return n.userInfo[durationKey].doubleValue(); }

// With the flag down first, a hide() set off by the teardown returns early and posts nothing.
void Keyboard::reset() {
    visible() = false;
    InputArea::reset();
}

}  // namespace kit
