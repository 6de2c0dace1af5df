/*
 * Builds the header's subviews as one TugloadLogoParts and hands state and pull changes on to it.
 * parts_ is null until prepare() has run, so the other overrides run the base class first and then
 * check it.
 */
#include "src/ui/TugloadLogoHeader.h"

namespace client {

void TugloadLogoHeader::prepare() {
    TugloadHeader::prepare();
    const kit::Rect f = frame();
    setFrame({f.x, f.y, f.width, TugloadLogoParts::kHeight});
    parts_ = std::make_unique<TugloadLogoParts>(*this);
    parts_->looks = {{Idle, {"赶紧下拉吖(开关是打酱油滴)", false, false}},
                     {Pulling, {"赶紧放开我吧(开关是打酱油滴)", true, false}},
                     {Refreshing, {"加载数据中(开关是打酱油滴)", true, true}}};
    // Has to follow the filling of looks, because show() does nothing for a state it has no entry
    // for.
    parts_->show(Idle);
}

void TugloadLogoHeader::placeSubviews() {
    TugloadHeader::placeSubviews();
    if (!parts_) return;
    const kit::Size size = bounds().size();
    parts_->label->setFrame({0, 0, size.width, size.height});
    // The logo stands above the header, its centre at 20 less its height.
    const kit::Size logo = parts_->logo->frame().size();
    // A logo 40 high gets its centre at -20 and so spans -40 to 0, ending at the header's top
    // edge.
    parts_->logo->setCenter({size.width / 2, 20 - logo.height});
    parts_->loading->setCenter({size.width - 30, size.height / 2});
}

void TugloadLogoHeader::setState(int state) {
    TugloadHeader::setState(state);
    if (parts_) parts_->show(state);
}

void TugloadLogoHeader::setPullingPercent(double percent) {
    TugloadHeader::setPullingPercent(percent);
    if (parts_) parts_->pulled(percent);
}

}  // namespace client
