/*
 * Lays out the personal data rows and turns a tap on one of them into a signal.
 * instanceOtherViewCustomView() stacks the rows at fixed offsets through addDataRow(), which gives
 * each button its tag and a handler leading to allButtonClicked(). The button itself travels with
 * the signal, so a receiver can tell the rows apart by tag.
 */
#include "src/user/OtherView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "src/ui/GestureSetButton.h"
#include "src/ui/ViewSignals.h"

namespace client {

namespace {

constexpr double kRowHeight = 50;

// One row: the button across it, and the value label at its right when asked for.
std::shared_ptr<kit::Label> addDataRow(OtherView& view, kit::View& into, double y, const char* title, int tag,
                                       bool withValue) {
    // The width comes from the parent, so the parent must have its frame before rows are added to
    // it.
    const double width = into.bounds().width;
    auto row = std::make_shared<GestureSetButton>(kit::Rect{0, y, width, kRowHeight});
    row->backgroundColor = kit::Color::white();
    row->setTitle(title);
    row->setImage(kit::Image::named("us_common_more", {14, 14}));
    row->tag = tag;
    // Weak, because the view owns the row and the row owns the handler. shared_from_this() also
    // requires that the view is already held by a shared_ptr, so this cannot run from its
    // constructor.
    std::weak_ptr<OtherView> weak = std::static_pointer_cast<OtherView>(view.shared_from_this());
    row->addTarget(&view, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
        if (auto self = weak.lock()) self->allButtonClicked(static_cast<kit::Button&>(sender));
    });
    into.addSubview(row);
    if (!withValue) return nullptr;
    // Wide enough for the binding hint on the narrowest screen.
    auto value = std::make_shared<kit::Label>(kit::Rect{70, 0, width - 100, kRowHeight});
    value->font = kit::Font::system(13);
    value->textColor = kit::Color::rgb(153, 153, 153);
    value->textAlignment = kit::TextAlignment::Right;
    // Touches on the value go through to the row's button beneath it.
    value->userInteractionEnabled = false;
    row->addSubview(value);
    return value;
}

void addRule(kit::View& into, double y) {
    auto rule = std::make_shared<kit::View>(kit::Rect{10, y, into.bounds().width - 10, 0.5});
    rule->backgroundColor = kit::Color::rgb(230, 230, 230);
    into.addSubview(rule);
}

}  // namespace

std::shared_ptr<OtherView> OtherView::instanceOtherViewCustomView() {
    const double width = kit::Screen::main().width;
    auto view = std::make_shared<OtherView>();
    view->setFrame({0, 0, width, kHeight});
    view->nameLab = addDataRow(*view, *view, 0, "昵称", Nickname, true);
    view->ageLab = addDataRow(*view, *view, kRowHeight, "年龄", Age, true);
    addRule(*view, kRowHeight);
    // The rows fill 0 to 50, 50 to 100, then after a gap of 15, 115 to 165 and 165 to 215, which
    // is kHeight. A changed row height needs new offsets and a new kHeight.
    view->phoneLab = addDataRow(*view, *view, 115, "手机号", Phone, true);
    auto password = std::make_shared<kit::View>(kit::Rect{0, 165, width, kRowHeight});
    view->addSubview(password);
    addDataRow(*view, *password, 0, "修改密码", Password, false);
    // Added after the button, so it lies on top of its white background. Row and rule share this
    // parent, so hiding it takes both away.
    addRule(*password, 0);
    view->passwordView = password;
    return view;
}

void OtherView::allButtonClicked(kit::Button& sender) {
    sendYRUISignalForKey(*this, "OtherViewClickedEvent",
                         std::static_pointer_cast<kit::Button>(sender.shared_from_this()));
}

}  // namespace client
