#include "kit/ui/InputArea.h"

#include "kit/foundation/Environment.h"

#include <initializer_list>

#include "kit/foundation/Screen.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardKeysView.h"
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
    std::shared_ptr<KeyboardKeysView> keys;
    bool up = false;
};
InputAreaState& areaState() { return Environment::current().get<InputAreaState>(); }

void clearAreaHost(InputAreaState& s) {
    if (s.input && s.input->superview().get() == s.host.get()) s.input->removeFromSuperview();
    if (s.accessory && s.accessory->superview().get() == s.host.get()) s.accessory->removeFromSuperview();
    if (s.keys) s.keys->removeFromSuperview();
    if (s.host) s.host->removeFromSuperview();
}

void layOutArea(InputAreaState& s) {
    auto window = Window::keyWindow();
    if (!window) return;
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
        if (s.keys) s.keys->removeFromSuperview();
    } else {
        // The system keys, drawn in the input view's place.
        if (!s.keys) s.keys = std::make_shared<KeyboardKeysView>();
        s.keys->setFrame({0, accessory, width, InputArea::keysHeight()});
        if (s.keys->superview().get() != s.host.get()) s.host->insertSubview(s.keys, 0);
    }
    if (s.host->superview().get() != window.get()) window->addOverlay(s.host);
}

// Sets what the responder asks for; true when anything changed.  Views that
// stay are left in place: taking one out would end the editing inside it.
bool takeResponderViews(InputAreaState& s, View& responder) {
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
    takeResponderViews(s, responder);
    s.up = true;
    layOutArea(s);
    Keyboard::show();
}

void InputArea::responderEnded() {
    auto& s = areaState();
    if (!s.up) return;
    Keyboard::hide();
    auto old = std::move(s);
    areaState() = {};
    areaState().host = old.host;
    areaState().keys = old.keys;
    clearAreaHost(old);
}

void InputArea::reload(View& responder) {
    auto& s = areaState();
    if (!s.up) return;
    Rect from = Keyboard::shownFrame();
    if (!takeResponderViews(s, responder)) {
        layOutArea(s);
        return;
    }
    layOutArea(s);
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
    clearAreaHost(old);
}

}  // namespace kit
