// The collapsing header: the list's offset is relayed through `scroll`,
// which moves the picture, the sort bar, the title and the bar's shade.
#include <algorithm>

#include "kit/foundation/Screen.h"
#include "src/forum/CommunityPlateController.h"

namespace client {

void CommunityPlateController::scrollOffset(double y) {
    // scrollViewDidScroll writes the same offset back to the table, so only a real difference is
    // set here; otherwise the two views would keep answering each other.
    if (std::abs(scroll->contentOffset().y - y) > 1e-9) scroll->setContentOffset({0, y});
}

void CommunityPlateController::scrollViewDidScroll(kit::ScrollView& s) {
    const double y = s.contentOffset().y;
    auto table = discussView->discussTable;
    if (std::abs(table->contentOffset().y - y) > 1e-9) table->setContentOffset({0, y});
    layoutHeaderForOffset(y);
}

void CommunityPlateController::layoutHeaderForOffset(double y) {
    const double w = kit::Screen::main().width;
    if (y <= 0) {
        navigationView->backgroundColor = kit::Color::black().withAlpha(0);
        titleLabel->hidden = false;
        if (titleImageView) titleImageView->hidden = true;
        // Pulled down, the picture grows evenly around its centre: at y = -40 it starts at x -20,
        // is 40 wider than the screen and 251 high.
        topImageView->setFrame({y / 2, y, w - y, kPictureHeight - y});
        sortView->setFrame({0, kPictureHeight - y, w, kSortHeight});
        return;
    }
    // The sort bar rises with the list until 211 - 147 = 64, which is kBar, so the change to the
    // fixed place makes no jump.
    sortView->setFrame({0, y > kCollapse ? kBar : kPictureHeight - y, w, kSortHeight});
    topImageView->setFrame({0, 0, w, kPictureHeight});
    titleLabel->hidden = true;
    if (titleImageView) {
        titleImageView->hidden = false;
        // From the title's own place towards the bar's centre.
        const kit::Point from = titleLabel->center();
        // The move is finished at kBar while the shade below needs kCollapse: y = 32 gives t = 0.5
        // but an alpha of only about 0.22.
        const double t = std::min(y, kBar) / kBar;
        titleImageView->setCenter({from.x + t * (w / 2 - from.x), from.y + t * (44 - from.y)});
    }
    navigationView->backgroundColor = kit::Color::black().withAlpha(std::min(1.0, y / kCollapse));
}

void CommunityPlateController::scrollViewDidEndDragging(kit::ScrollView& s, bool) { setScrollOffY(s); }

void CommunityPlateController::scrollViewDidEndDecelerating(kit::ScrollView& s) { setScrollOffY(s); }

// An offset of 20 goes back to 0 and one of 40 goes on to 64; offsets up to 0 or from 64 on are
// left alone.
void CommunityPlateController::setScrollOffY(kit::ScrollView& s) {
    const double y = s.contentOffset().y;
    // A half-collapsed header settles open or closed.
    if (y > 0 && y < kHalfSnap) {
        discussView->discussTable->setContentOffset({0, 0}, true);
    } else if (y >= kHalfSnap && y < kBar) {
        discussView->discussTable->setContentOffset({0, kBar}, true);
    }
}

}  // namespace client
