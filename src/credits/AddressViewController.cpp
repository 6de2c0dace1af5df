/*
 * Builds a form of four captioned rows and hands the entered address to a callback. The region
 * field opens a picker instead of a keyboard, and the bar above it copies the picked region into
 * the field as text. Finishing reads all four fields, checks them, and only when they pass calls
 * the block and pops the screen. The region is therefore checked and passed on as the field's
 * text, not as the picker's state.
 */
#include "src/credits/AddressViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "src/net/CommonUtils.h"
#include "src/session/FieldChecks.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr double kFormRowHeight = 44;
constexpr double kFormRowGap = 1;
constexpr double kCaptionWidth = 80;

}  // namespace

void AddressViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    initView();
}

void AddressViewController::initView() {
    setTitle("填写收货地址");
    const kit::Screen& screen = kit::Screen::main();
    // The scroll view starts below the navigation bar and is shorter by the same amount, so its
    // bottom edge meets the screen's.
    baseScrollView = std::make_shared<BaseScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    baseScrollView->backgroundColor = colorWithHexString("F5F5F5", 1);
    baseScrollView->delaysContentTouches = false;
    view()->addSubview(baseScrollView);
    nameTextField = addRow(0, "收货人", "请输入收货人姓名");
    phoneTextField = addRow(1, "联系电话", "请输入手机号码");
    phoneTextField->keyboardType = kit::KeyboardType::PhonePad;
    addressTextField = addRow(2, "所在地区", "请选择省市区");
    des_addressTextField = addRow(3, "详细地址", "请输入街道、门牌号等");

    // The path is read once here, so a different regionListPath has to be set before the view
    // loads.
    addressView = AddressView::create(regionListPath);
    addressView->backgroundColor = kit::Color::white();
    addressTextField->inputView = addressView;
    addressTextField->inputAccessoryView = toolBar();
    // A white tint on the white row hides the caret in a field that is filled from the picker.
    addressTextField->tintColor = kit::Color::white();
}

std::shared_ptr<kit::TextField> AddressViewController::addRow(int index, const char* caption, const char* placeholder) {
    const double w = kit::Screen::main().width;
    // Each row takes 44 points plus a gap of 1 after a top margin of 10, so row 2 starts at 10 + 2
    // × 45 = 100.
    auto row = std::make_shared<kit::View>(kit::Rect{0, 10 + index * (kFormRowHeight + kFormRowGap), w, kFormRowHeight});
    row->backgroundColor = kit::Color::white();
    auto label = std::make_shared<kit::Label>(kit::Rect{16, 0, kCaptionWidth, kFormRowHeight});
    label->font = kit::Font::system(15);
    label->textColor = colorWithHexString("333333", 1);
    label->setText(caption);
    row->addSubview(label);
    auto field = std::make_shared<kit::TextField>(kit::Rect{16 + kCaptionWidth, 0, w - 32 - kCaptionWidth, kFormRowHeight});
    field->font = kit::Font::system(15);
    field->placeholder = placeholder;
    row->addSubview(field);
    baseScrollView->addSubview(row);
    return field;
}

const std::shared_ptr<kit::Toolbar>& AddressViewController::toolBar() {
    if (toolBar_) return toolBar_;
    toolBar_ = std::make_shared<kit::Toolbar>(kit::Rect{0, 0, kit::Screen::main().width, kit::Toolbar::kHeight});
    toolBar_->setBarTintColor(kit::Color::white());
    // The controller owns the toolbar and the toolbar owns this handler, so a strong reference
    // here would keep all of them alive in a cycle.
    auto weak = weakSelf<AddressViewController>(this);
    auto done = kit::BarButtonItem::withTitle("完成", [weak] {
        if (auto self = weak.lock()) self->click();
    });
    done->tintColor = kit::Color::rgb(255, 87, 26);
    toolBar_->setItems({kit::BarButtonItem::flexibleSpace(), done});
    return toolBar_;
}

void AddressViewController::click() {
    if (!addressTextField->isEditing()) return;
    addressTextField->resignFirstResponder();
    // A province is set only after a wheel has been turned, so it tells a made choice from an
    // untouched picker. City and area fall back to empty text.
    if (addressView->province && !addressView->province->empty()) {
        addressTextField->setText(*addressView->province + " " + addressView->city.value_or("") + " " +
                                  addressView->area.value_or(""));
        return;
    }
    // No wheel turned yet: the rows the picker shows, as a person reads them.
    const auto shown = addressView->shownRows();
    // An empty province title means the wheel had no row to show, as with an unreadable list, and
    // the field keeps its text.
    if (shown[0].empty()) return;
    addressTextField->setText(shown[0] + " " + shown[1] + " " + shown[2]);
}

void AddressViewController::finish(kit::Button&) {
    const std::string name = nameTextField->text();
    const std::string phone = phoneTextField->text();
    const std::string region = addressTextField->text();
    const std::string detail = des_addressTextField->text();
    // The limits are inclusive: a name of length 15 passes and 16 fails, and likewise 160 and 161
    // for the detailed address. A failed check leaves the form open with its entries in place.
    const bool valid = FieldChecks()
                           .check(name.empty(), "请您输入收货人")
                           .check(FieldChecks::length(name) > kLongestName, "收货人名称过长")
                           .check(!CommonUtils::isValidateMobile(phone), "手机号格式错误")
                           .check(region.empty(), "请您选择省市区")
                           .check(detail.empty(), "请您输入详细地址")
                           .check(FieldChecks::length(detail) > kLongestAddress, "详细地址过长")
                           .passOrShow();
    if (!valid) return;
    // Region and detail become one text, so "A B C" and "Road 5" are passed as "A B C(Road 5)".
    // The block runs before the screen is popped.
    if (address_Block) address_Block(name, phone, region + "(" + detail + ")", sendInfoID);
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace client
