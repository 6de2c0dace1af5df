/*
 * Passes the footer's layout, state and pull on to one TugloadLogoParts object, which holds the
 * label, logo and spinner. prepare() creates it with a text and two flags for four of the states.
 */
#include "src/ui/TugloadCustomBackFooter.h"

namespace client {

void TugloadCustomBackFooter::prepare() {
    TugloadBackFooter::prepare();
    const kit::Rect f = frame();
    setFrame({f.x, f.y, f.width, TugloadLogoParts::kHeight});
    parts_ = std::make_unique<TugloadLogoParts>(*this);
    parts_->looks = {{Idle, {"赶紧上拉吖(开关是打酱油滴)", false, false}},
                     {Pulling, {"赶紧放开我吧(开关是打酱油滴)", true, false}},
                     {Refreshing, {"加载数据中(开关是打酱油滴)", true, true}},
                     {NoMoreData, {"木有数据了(开关是打酱油滴)", false, false}}};
    parts_->show(Idle);
}

void TugloadCustomBackFooter::placeSubviews() {
    TugloadBackFooter::placeSubviews();
    // parts_ is null until prepare() creates it, so an earlier call gets the base behaviour only.
    if (!parts_) return;
    const kit::Size size = bounds().size();
    parts_->label->setFrame({0, 0, size.width, size.height});
    // The logo hangs below the footer, its centre half its height under the bottom.
    const kit::Size logo = parts_->logo->frame().size();
    parts_->logo->setCenter({size.width / 2, size.height + logo.height / 2});
    // In a footer 320 wide the spinner's centre lies at x 290, halfway down.
    parts_->loading->setCenter({size.width - 30, size.height / 2});
}

void TugloadCustomBackFooter::setState(int state) {
    // An unchanged state is not filtered out here: the look is shown again on a repeated call.
    TugloadBackFooter::setState(state);
    if (parts_) parts_->show(state);
}

void TugloadCustomBackFooter::setPullingPercent(double percent) {
    TugloadBackFooter::setPullingPercent(percent);
    if (parts_) parts_->pulled(percent);
}

}  // namespace client
