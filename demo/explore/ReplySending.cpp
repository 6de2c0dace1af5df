/*
 * Types a reply into an open composer, sends it, and reports failure messages that follow.
 * opened() decides whether a composer is worth using, and send() then marks its kind as used, so a
 * kind is tried once in the object's life. After sending, it goes back until the screen has no
 * more layers than before the composer opened.
 */
#include "demo/explore/ReplySending.h"

#include <cmath>
#include <cstdio>

#include "demo/DemoShell.h"
#include "demo/explore/ScreenJudge.h"
#include "demo/explore/ScreenState.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/Control.h"

namespace client::explore {

namespace {

// What the walk answers with.
constexpr const char* kReply = "探路者的回复";
// The words on a composer's button that sends.
const char* const kSendWords[] = {"发表", "发送"};
// Cards and awards a reply lays over the screen, closed one by one.
constexpr int kMostCards = 3;

// The word may sit on a label inside the button, so this climbs from the text to the first control
// that can be touched.
std::shared_ptr<kit::View> sendButton(kit::testing::Driver& driver) {
    for (const char* word : kSendWords) {
        for (const auto& v : driver.findAll(kit::testing::Query::text(word))) {
            for (auto p = v; p; p = p->superview()) {
                if (dynamic_cast<kit::Control*>(p.get()) && driver.canTouch(*p)) return p;
            }
        }
    }
    return nullptr;
}

}  // namespace

ReplySending::ReplySending(WalkSteps steps) : steps_(std::move(steps)) {}

std::string ReplySending::kindOf(kit::testing::Driver& driver) {
    // The kind joins the screen's class and the field's class, so two sorts of field on one screen
    // count separately.
    const auto field = driver.editingView();
    return ScreenState::className(driver) + " " + (field ? std::string(field->className()) : std::string());
}

bool ReplySending::opened(kit::testing::Driver& driver, bool editingBefore) const {
    return !editingBefore && driver.editingView() && sendButton(driver) && !sent_.count(kindOf(driver));
}

std::optional<std::vector<std::string>> ReplySending::send(const std::vector<std::string>& path, int layers) {
    auto& d = steps_.shell().driver();
    if (!d.editingView()) return std::nullopt;
    // Marked before anything is sent, so a composer whose button cannot be tapped is not tried
    // again.
    sent_.insert(kindOf(d));
    const int depth = ScreenState::depth(d);
    std::vector<std::string> here = path;
    auto step = [&](const std::string& command) {
        here.push_back(command);
        steps_.run(command);
    };
    step(std::string("type ") + kReply);
    const auto button = sendButton(steps_.shell().driver());
    const auto at = button ? steps_.shell().driver().fingerPoint(button) : std::nullopt;
    if (!at) return std::nullopt;
    char tap[64];
    std::snprintf(tap, sizeof tap, "tapat %.0f %.0f", std::round(at->x), std::round(at->y));
    // Taken before the tap, so that messages from earlier steps are not blamed on this reply.
    const auto mark = ScreenJudge::mark();
    here.push_back("# the button that sends");
    step(tap);
    step(WalkSteps::kSettle);
    step(WalkSteps::kSettle);
    // A reply sent to a healthy stand-in goes without a failure message.
    for (const auto& b : ScreenJudge::failures(mark)) steps_.report(b.kind, b.detail, here);
    // What it laid over the screen goes; the screen stays.
    for (int i = 0; i < kMostCards; ++i) {
        auto& now = steps_.shell().driver();
        // Also stops when the depth falls below the starting one, as a further back would leave
        // still more screens.
        if ((ScreenState::layers(now) <= layers && !now.editingView()) || ScreenState::depth(now) < depth) break;
        step("back");
        step(WalkSteps::kSettle);
    }
    return here;
}

}  // namespace client::explore
