#pragma once
// A named message a view sends up to the screen that owns it, without a
// delegate chain through every view in between: the sender, each of its
// superviews up to the top, then the owning screen (the top screen when
// that is a navigation controller) are asked in turn, and the first that
// answers handles it.  A signal nobody answers is dropped with a log line.

#include <any>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "src/ui/YRUISignalDelegate.h"

namespace client {

class YRUISignal {
public:
    enum class State { New = 1, Running = 2, Cancelled = 3, Handled = 4, NotHandled = 5 };

    YRUISignal() = default;
    explicit YRUISignal(std::string name, std::any userInfo = {})
        : name(std::move(name)), userInfo(std::move(userInfo)) {}

    std::string name;
    int tag = 0;
    std::any userInfo;
    std::weak_ptr<kit::View> sender;
    // When set, the one object asked; no routing takes place.
    std::weak_ptr<YRUISignalDelegate> receiver;

    State state() const { return state_; }

    // Delivers the signal (see above); without a sender it warns and does nothing.
    void start();
    void cancel() { state_ = State::Cancelled; }
    void finished() { state_ = State::Handled; }
    // Asks one view or screen, then routes on from it while still running.
    void checkThePossibleHandle(kit::View& view);
    void checkThePossibleHandle(kit::ViewController& controller);

private:
    bool ask(YRUISignalDelegate* delegate);
    void endRoute();
    State state_ = State::New;
};

}  // namespace client
