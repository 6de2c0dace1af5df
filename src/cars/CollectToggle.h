#pragma once
// The collect button of the series and model screens: a tap asks the service
// to collect (or drop) the car, one request at a time, then flips the
// button, says so and keeps the local favourites in step.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Button.h"

namespace client {

class CollectToggle {
public:
    struct Ops {
        int collectOp;  // the collect operation's op_type
        int removeOp;   // the delete operation's op_type
        // Keeps the local favourites in step after the service agreed.
        std::function<void(const std::string& id, bool collected)> keepLocally;
    };

    explicit CollectToggle(Ops ops) : ops_(std::move(ops)) {}

    // Asks for the opposite of the button's state; a tap while a request is
    // out sends nothing.
    void toggle(const std::shared_ptr<kit::Button>& button, const std::string& id);
    bool busy() const { return *busy_; }

private:
    Ops ops_;
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace client
