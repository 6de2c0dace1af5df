/*
 * Puts a red dot on a tab item and takes it off again. The dots are kept nowhere but in the bar
 * itself, so each call finds them by tag, and showing one clears the item's old dot first.
 */
#include "src/ui/TabBarBadge.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kit/foundation/Screen.h"

namespace client {

void showBadgeOnItemIndex(kit::TabBar& tabBar, int index) {
    removeBadgeOnItemIndex(tabBar, index);
    auto dot = std::make_shared<kit::View>();
    dot->tag = kTabBadgeTagBase + index;
    dot->layer().cornerRadius = 4.5;
    dot->backgroundColor = kit::Color::red();
    // 0.6 of an item width into the item, in single precision as the bar's layout is.
    const float percentX = (float(index) + 0.6f) / 4.0f;
    // Item 0 on a screen 375 wide gives 0.15 * 375 = 56.25, rounded up to 57.
    const float x = std::ceil(percentX * float(kit::Screen::main().width));
    dot->setFrame({double(x), 5, 9, 9});
    tabBar.addSubview(dot);
}

void hideBadgeOnItemIndex(kit::TabBar& tabBar, int index) { removeBadgeOnItemIndex(tabBar, index); }

void removeBadgeOnItemIndex(kit::TabBar& tabBar, int index) {
    // Collected first, so that the walk is over before removal changes the bar.
    std::vector<std::shared_ptr<kit::View>> tagged;
    for (const auto& v : tabBar.subviews()) {
        if (v->tag == kTabBadgeTagBase + index) tagged.push_back(v);
    }
    for (auto& v : tagged) v->removeFromSuperview();
}

}  // namespace client
