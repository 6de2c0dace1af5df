// The walk's ways into what a screen does not show on arrival: controls a
// tap turns on.

#include "demo/DemoShell.h"
#include "demo/explore/ExploreLog.h"
#include "demo/explore/Walk.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace client::explore {

void Walk::queueSwitchedOn(const Node& node, const std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>& on,
                           const Path& path, std::deque<Node>& queue, std::set<std::string>& queued,
                           const std::set<std::string>& opened) {
    for (const auto& [view, where] : on) {
        const std::string what = ExploreLog::withoutDigits(Element::identity(kit::testing::ScreenTree::describe(*view)));
        queueCover(node, node.screen + "~" + what, where, path, queue, queued, opened);
    }
}

}  // namespace client::explore
