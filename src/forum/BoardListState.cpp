/*
 * Shows one reusable view over a list for either of two cases, a failed load or an empty result.
 * show switches its text and tap behaviour, hide puts it away, and retry_ carries the current case
 * and callback to the tap handler.
 */
#include "src/forum/BoardListState.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/ui/BaseViewController.h"

namespace client {

namespace {

// Over the list, above the tab bar's height.
constexpr double kTabBarHeight = 49;

}  // namespace

BoardListState::BoardListState(std::string firstText, std::string emptyText)
    : firstText_(std::move(firstText)), emptyText_(std::move(emptyText)) {}

void BoardListState::show(const std::shared_ptr<kit::View>& host, int type, std::function<void()> reload) {
    // Made on the first call and kept, so host matters just that once.
    if (!view_) {
        const kit::Screen& screen = kit::Screen::main();
        const double top = BaseViewController::kNavigationHeight;
        view_ = NoDataView::initWithFrame({0, top, screen.width, screen.height - top - kTabBarHeight}, host,
                                          firstText_);
    }
    retry_->failed = type != kEmpty;
    if (retry_->failed) {
        retry_->reload = std::move(reload);
        view_->setTextString("当前网络不可用，请检查");
        view_->clickToRefresh();
        view_->freshLabel->hidden = false;
        // One recognizer serves later failures too: the handler reads failed and reload when
        // tapped, so a newer callback needs no new recognizer, and a tap in the empty state does
        // not reload.
        if (view_->gestureRecognizers().empty()) {
            view_->addGestureRecognizer(
                std::make_shared<kit::TapGestureRecognizer>([retry = retry_](kit::GestureRecognizer&) {
                    if (retry->failed && retry->reload) retry->reload();
                }));
        }
    } else {
        view_->setTextString(emptyText_);
        view_->showNodataView();
        if (view_->freshLabel) view_->freshLabel->hidden = true;
    }
    view_->hidden = false;
}

void BoardListState::hide() {
    retry_->failed = false;
    if (view_) view_->hidden = true;
}

}  // namespace client
