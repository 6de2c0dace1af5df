#include "demo/explore/SwitchedOn.h"

#include "kit/testing/Driver.h"
#include "kit/ui/Control.h"

namespace client::explore {

namespace {

bool off(kit::View& v) {
    auto* c = dynamic_cast<kit::Control*>(&v);
    return c && !c->isEnabled();
}

}  // namespace

std::vector<std::weak_ptr<kit::View>> SwitchedOn::offInSight(const kit::testing::Driver& driver) {
    std::vector<std::weak_ptr<kit::View>> out;
    for (const auto& v : driver.findIf(off)) out.push_back(v);
    return out;
}

std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>> SwitchedOn::since(
    const kit::testing::Driver& driver, const std::vector<std::weak_ptr<kit::View>>& before) {
    std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>> out;
    for (const auto& w : before) {
        auto v = w.lock();
        if (!v || off(*v) || !v->userInteractionEnabled || !driver.canSee(*v) || !driver.fingerPoint(v)) continue;
        out.emplace_back(v, v->frameInWindow());
    }
    return out;
}

}  // namespace client::explore
