/*
 * Walks a signal through its candidates one at a time for as long as state_ stays Running. start
 * chooses between the single receiver and the route, which climbs the superviews and then goes on
 * to the owning controller. ask turns each answer into a state, and endRoute settles a signal that
 * nobody took.
 */
#include "src/ui/YRUISignal.h"

#include "kit/foundation/Log.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/ViewSignals.h"

namespace client {

void YRUISignal::start() {
    std::shared_ptr<kit::View> from = sender.lock();
    if (!from) {
        kit::log::line("-->>>Warning! YRUISignal must have sender!");
        return;
    }
    state_ = State::Running;
    // A receiver that was set but has since died counts as none: the signal takes the route
    // instead.
    if (!receiver.expired()) {
        std::shared_ptr<YRUISignalDelegate> to = receiver.lock();
        state_ = (to && to->handleYRUISignal(*this)) ? State::Handled : State::NotHandled;
        if (state_ == State::NotHandled) endRoute();
        return;
    }
    checkThePossibleHandle(*from);
}

bool YRUISignal::ask(YRUISignalDelegate* delegate) {
    // A true answer turns Running into Handled, but a state the handler set itself, such as
    // Cancelled, is kept. The result is read from state_, so a handler that answers false after
    // calling cancel stops the route too.
    if (delegate && delegate->handleYRUISignal(*this) && state_ == State::Running) finished();
    return state_ != State::Running;
}

void YRUISignal::checkThePossibleHandle(kit::View& view) {
    if (state_ != State::Running) return;
    // Held while asked: a handler may take views out of the tree.
    std::shared_ptr<kit::View> at = view.weak_from_this().lock();
    kit::View* v = &view;
    while (true) {
        if (ask(dynamic_cast<YRUISignalDelegate*>(v))) return;
        std::shared_ptr<kit::View> up = v->superview();
        if (!up) break;
        at = up;
        v = at.get();
    }
    // The owner is looked up from the sender, not from the view the walk began at; if the sender
    // died meanwhile, the route ends here.
    std::shared_ptr<kit::View> from = sender.lock();
    std::shared_ptr<kit::ViewController> owner = from ? viewControllerForYRUISignal(*from) : nullptr;
    if (owner) {
        checkThePossibleHandle(*owner);
        return;
    }
    endRoute();
}

void YRUISignal::checkThePossibleHandle(kit::ViewController& controller) {
    if (state_ != State::Running) return;
    std::shared_ptr<kit::ViewController> held = controller.weak_from_this().lock();
    kit::ViewController* c = &controller;
    while (true) {
        if (ask(dynamic_cast<YRUISignalDelegate*>(c))) return;
        // A navigation controller passes the question down to its top screen, and a nested one
        // does so again; any other controller ends the walk.
        auto* nav = dynamic_cast<kit::NavigationController*>(c);
        std::shared_ptr<kit::ViewController> top = nav ? nav->topViewController() : nullptr;
        if (!top) break;
        held = top;
        c = held.get();
    }
    endRoute();
}

void YRUISignal::endRoute() {
    // start may arrive with NotHandled already set, which leaves only the logging; a cancelled
    // signal is neither changed nor logged.
    if (state_ == State::Running) state_ = State::NotHandled;
    if (state_ == State::NotHandled) kit::log::printf("signal \"%s\" was not handled", name.c_str());
}

}  // namespace client
