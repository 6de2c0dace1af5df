#include "kit/ui/InputArea.h"

#include "kit/foundation/Environment.h"

#include <initializer_list>

#include "kit/foundation/Screen.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Holds the accessory above the input view; touches outside them fall
// through, as the keys are not views here.
class InputAreaHost : public View {
public:
    std::string_view className() const override { return "InputArea"; }
    std::shared_ptr<View> hitTest(Point p) override {
        auto hit = View::hitTest(p);
        return hit.get() == this ? nullptr : hit;
    }
};

struct InputAreaState {
    std::shared_ptr<InputAreaHost> host;
    std::shared_ptr<View> input;
    std::shared_ptr<View> accessory;
    bool up = false;
};
InputAreaState& areaState() { return Environment::current().get<InputAreaState>(); }

void clearHost(InputAreaState& s) {
    if (s.input && s.input->superview().get() == s.host.get()) s.input->removeFromSuperview();
    if (s.accessory && s.accessory->superview().get() == s.host.get()) s.accessory->removeFromSuperview();
    if (s.host) s.host->removeFromSuperview();
}

void layOut(InputAreaState& s) {
    auto window = Window::keyWindow();
    if (!window) return;
    if (!s.input && !s.accessory) {
        // The system keys alone are drawn by no view.
        if (s.host) s.host->removeFromSuperview();
        return;
    }
    if (!s.host) s.host = std::make_shared<InputAreaHost>();
    const double width = Screen::main().width;
    const double accessory = InputArea::accessoryHeight();
    s.host->setFrame(Keyboard::shownFrame());
    if (s.accessory) {
        s.accessory->setFrame({0, 0, width, accessory});
        if (s.accessory->superview().get() != s.host.get()) s.host->addSubview(s.accessory);
    }
    if (s.input) {
        s.input->setFrame({0, accessory, width, InputArea::keysHeight()});
        if (s.input->superview().get() != s.host.get()) s.host->addSubview(s.input);
    }
    if (s.host->superview().get() != window.get()) window->addOverlay(s.host);
}

// Sets what the responder asks for; true when anything changed.  Views that
// stay are left in place: taking one out would end the editing inside it.
bool take(InputAreaState& s, View& responder) {
    auto input = responder.editingInputView();
    auto accessory = responder.editingAccessoryView();
    // A view inside the shown accessory keeps it unless it brings its own.
    if (!accessory && s.accessory && responder.isDescendantOf(s.accessory.get())) accessory = s.accessory;
    bool changed = input != s.input || accessory != s.accessory;
    for (auto* old : {&s.input, &s.accessory}) {
        if (*old && *old != input && *old != accessory && (*old)->superview().get() == s.host.get())
            (*old)->removeFromSuperview();
    }
    s.input = std::move(input);
    s.accessory = std::move(accessory);
    return changed;
}

}  // namespace

void InputArea::responderBegan(View& responder) {
    auto& s = areaState();
    take(s, responder);
    s.up = true;
    layOut(s);
    Keyboard::show();
}

void InputArea::responderEnded() {
    auto& s = areaState();
    if (!s.up) return;
    Keyboard::hide();
    auto old = std::move(s);
    areaState() = {};
    areaState().host = old.host;
    clearHost(old);
}

void InputArea::reload(View& responder) {
    auto& s = areaState();
    if (!s.up) return;
    Rect from = Keyboard::shownFrame();
    if (!take(s, responder)) {
        layOut(s);
        return;
    }
    layOut(s);
    Keyboard::changed(from);
}

std::shared_ptr<View> InputArea::inputView() { return areaState().input; }
std::shared_ptr<View> InputArea::accessoryView() { return areaState().accessory; }

double InputArea::keysHeight() {
    auto& s = areaState();
    return s.input ? s.input->frame().height : Keyboard::height();
}

double InputArea::accessoryHeight() {
    auto& s = areaState();
    return s.accessory ? s.accessory->frame().height : 0;
}

void InputArea::reset() {
    // Cleared first: taking the views out may end editing, which comes back here.
    auto old = std::move(areaState());
    areaState() = {};
    clearHost(old);
}

}  // namespace kit
