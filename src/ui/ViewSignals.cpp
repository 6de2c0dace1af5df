#include "src/ui/ViewSignals.h"

namespace client {

std::shared_ptr<YRUISignal> sendYRUISignalForKey(kit::View& view, std::string name, std::any userInfo) {
    auto signal = std::make_shared<YRUISignal>(std::move(name), std::move(userInfo));
    sendYRUISignal(view, signal);
    return signal;
}

void sendYRUISignal(kit::View& view, const std::shared_ptr<YRUISignal>& signal) {
    if (!signal) return;
    if (!signal->sender.lock()) signal->sender = view.weak_from_this();
    signal->start();
}

std::shared_ptr<kit::ViewController> viewControllerForYRUISignal(const kit::View& view) {
    // A view's next responder is its controller when it is a screen's root
    // view, else its superview: the first controller up the chain owns it.
    if (kit::ViewController* c = view.controller()) return c->weak_from_this().lock();
    for (std::shared_ptr<kit::View> v = view.superview(); v; v = v->superview()) {
        if (kit::ViewController* c = v->controller()) return c->weak_from_this().lock();
    }
    return nullptr;
}

}  // namespace client
