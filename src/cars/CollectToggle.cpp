/*
 * Sends a collect or delete request for a tap and changes the button only after a reply with
 * status 1. The busy flag goes up before the request and comes down on success and failure alike.
 */
#include "src/cars/CollectToggle.h"

#include <cstdlib>

#include "kit/ui/Toast.h"
#include "src/net/CarRequest.h"

namespace client {

namespace {
constexpr double kToastSeconds = 1;
constexpr double kToastAboveBottom = 15;
}  // namespace

void CollectToggle::toggle(const std::shared_ptr<kit::Button>& button, const std::string& id) {
    if (!button || *busy_) return;
    *busy_ = true;
    const bool collect = !button->isSelected();
    std::weak_ptr<kit::Button> weakButton = button;
    // The callbacks copy the flag's pointer and keepLocally instead of this, so they outlive the
    // toggle.
    auto busy = busy_;
    auto keep = ops_.keepLocally;
    auto done = [weakButton, busy, keep, collect, id](kit::Value, kit::Value status) {
        *busy = false;
        auto b = weakButton.lock();
        // If the button is gone, the toast and keepLocally are skipped too.
        if (!b || status.intValue() != 1) return;
        b->setSelected(!b->isSelected());
        kit::Toast::show(collect ? "收藏成功" : "取消收藏成功", kToastSeconds, kToastAboveBottom);
        if (keep) keep(id, collect);
    };
    auto failed = [busy](const kit::HttpError&) { *busy = false; };
    if (collect) {
        // Collecting sends the id as a number, while deleting sends a one-element array.
        CarRequest::carCollectWithOp_type(ops_.collectOp, std::atoll(id.c_str()), done, failed);
    } else {
        CarRequest::deleteCollectWithOp_type(ops_.removeOp, kit::Value::array({id}), done, failed);
    }
}

}  // namespace client
