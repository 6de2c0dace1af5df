#pragma once
// Red dot badges on tab items, found again by their tag (888 + item index).
// The geometry assumes four items.

#include "kit/ui/TabBar.h"

namespace client {

constexpr int kTabBadgeTagBase = 888;

// Replaces any older dot of the item with a new 9 x 9 red dot.
void showBadgeOnItemIndex(kit::TabBar& tabBar, int index);
void hideBadgeOnItemIndex(kit::TabBar& tabBar, int index);
// Removes every subview of the bar tagged for the item.
void removeBadgeOnItemIndex(kit::TabBar& tabBar, int index);

}  // namespace client
