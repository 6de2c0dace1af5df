/*
 * Puts up a search strip with a result table below it and keeps both in step with an owner that
 * holds the results. Typing hands the text to the owner and then reloads the table, which pulls
 * its row count and titles back from the owner. Choosing a row reports it and fades the overlay;
 * the cancel button and a tap beside the rows fade it without a report. The owner is held weakly,
 * so once it is gone the table comes up empty.
 */
#include "src/cars/CustomSearchBar.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableViewCell.h"

namespace client {

// Creation takes two steps because build() calls shared_from_this(), which needs a shared_ptr that
// already owns the object, and the constructor runs too early for that. The bar is returned
// without being added to a view here.
std::shared_ptr<CustomSearchBar> CustomSearchBar::show(kit::Point origin, double height,
                                                       std::weak_ptr<CustomSearchBarOwner> owner) {
    auto bar = std::make_shared<CustomSearchBar>(kit::Rect(origin.x, origin.y, kit::Screen::main().width, height),
                                                 std::move(owner));
    bar->build();
    return bar;
}

CustomSearchBar::CustomSearchBar(const kit::Rect& frame, std::weak_ptr<CustomSearchBarOwner> owner)
    : kit::View(frame), owner_(std::move(owner)) {
    backgroundColor = kit::Color::white();
}

// The strip takes the top 64 points and the table the rest. For a width of 375 the field is 300
// wide and ends at 307, while the cancel button starts at 325.
void CustomSearchBar::build() {
    const double w = frame().size().width;
    const double h = frame().size().height;
    auto self = std::static_pointer_cast<CustomSearchBar>(shared_from_this());
    auto top = std::make_shared<kit::View>(kit::Rect(0, 0, w, 64));
    top->backgroundColor = kit::Color::rgb(6, 25, 35);
    addSubview(top);

    searchBarText = std::make_shared<kit::TextField>(kit::Rect(7, 27, w * 0.8, 31));
    searchBarText->font = kit::Font::system(15);
    searchBarText->textColor = kit::Color::rgb(51, 51, 51);
    searchBarText->backgroundColor = kit::Color::white();
    searchBarText->borderStyle = kit::TextBorderStyle::RoundedRect;
    searchBarText->returnKeyType = kit::ReturnKeyType::Search;
    searchBarText->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    searchBarText->placeholder = "城市";
    // This button is just a holder for the picture: no action is attached, and its 25-point width
    // leaves room around the 13-point icon.
    auto icon = std::make_shared<kit::Button>(kit::Rect(0, 0, 25, 20));
    icon->setImage(kit::Image::named("car_ic_search", {13, 13}));
    searchBarText->setLeftView(icon);
    searchBarText->leftViewMode = kit::TextFieldViewMode::Always;
    searchBarText->addTarget(self, kit::ControlEvent::EditingChanged, [this] { textFieldDidChange(); });
    searchBarText->addTarget(self, kit::ControlEvent::EditingDidEndOnExit, [this] { textFieldShouldReturn(); });
    top->addSubview(searchBarText);

    cancelButton = std::make_shared<kit::Button>(kit::Rect(w - 50, 33, 40, 18));
    cancelButton->setTitle("取消");
    cancelButton->titleLabel()->font = kit::Font::system(16);
    cancelButton->setTitleColor(kit::Color::white());
    cancelButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { hidSearchBar(); });
    top->addSubview(cancelButton);

    searchBarTableView = std::make_shared<kit::TableView>(kit::Rect(0, 64, w, h - 64));
    searchBarTableView->backgroundColor = kit::Color::white();
    searchBarTableView->setTableFooterView(std::make_shared<kit::View>());
    // The look shared by the rows is set once per new cell, so cellForRow has nothing but the
    // title to fill in.
    searchBarTableView->registerCell("cell", [] {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "cell");
        cell->textLabel()->numberOfLines = 2;
        cell->textLabel()->font = kit::Font::system(14);
        cell->textLabel()->textColor = kit::Color::rgb(51, 51, 51);
        cell->imageView()->image = kit::Image::named("car_ic_search", {13, 13});
        return cell;
    });
    searchBarTableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    searchBarTableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    // Shares the touch with the rows, so a chosen row still reaches its delegate.
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->cancelsTouchesInView = false;
    tap->addTarget(self, [this](kit::GestureRecognizer& g) { TapClick(g); });
    searchBarTableView->addGestureRecognizer(tap);
    addSubview(searchBarTableView);
}

// Touches are shut off before the fade starts, so a second tap can't act on a half-faded overlay.
// The view is left in its parent at alpha 0, not removed.
void CustomSearchBar::hidSearchBar() {
    if (searchBarText) searchBarText->resignFirstResponder();
    userInteractionEnabled = false;
    // The block holds a strong reference, so the view outlives the animation step even if its last
    // other holder lets go.
    auto self = shared_from_this();
    kit::View::animate(kFade, [self] { self->alpha = 0; });
}

// The owner must filter before the reload, since the reload asks it for the count and titles; the
// other way round the table would show the results of the previous text.
void CustomSearchBar::textFieldDidChange() {
    if (auto owner = owner_.lock()) owner->customSearchInputText(*this, searchBarText->text());
    searchBarTableView->reloadData();
}

// Both error cases return before the keyboard is dismissed, so the person can correct the text at
// once. An empty field is tested first and gets its own message even if the owner still has rows.
// Success merely closes the keyboard; a row still has to be chosen.
void CustomSearchBar::textFieldShouldReturn() {
    if (searchBarText->text().empty()) {
        kit::ProgressHUD::showErrorWithStatus("请输入城市或地区");
        return;
    }
    auto owner = owner_.lock();
    // A vanished owner counts as no results.
    if (!owner || owner->searchBarNumberOfRowInSection() == 0) {
        kit::ProgressHUD::showErrorWithStatus("未搜索到此城市");
        return;
    }
    searchBarText->resignFirstResponder();
}

void CustomSearchBar::TapClick(kit::GestureRecognizer& tap) {
    // A tap on a row is the row's choice, which hides the overlay itself
    // once the owner has taken it; fading first would lose that choice.
    if (searchBarTableView->indexPathForRowAtPoint(tap.locationInView(searchBarTableView.get()))) return;
    hidSearchBar();
}

void CustomSearchBar::scrollViewDidScroll(kit::ScrollView& scroll) {
    // Only the person's scrolling: a reload while typing must keep the keyboard.
    if (!scroll.isDragging() && !scroll.isDecelerating()) return;
    if (searchBarText) searchBarText->resignFirstResponder();
}

// The count isn't cached, so the owner's count and its titles have to describe the same result
// list.
int CustomSearchBar::numberOfRows(kit::TableView&, int) {
    auto owner = owner_.lock();
    return owner ? owner->searchBarNumberOfRowInSection() : 0;
}

std::shared_ptr<kit::TableViewCell> CustomSearchBar::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("cell", ip);
    auto owner = owner_.lock();
    // A reused cell still carries its former title, so the text is set in both cases, to empty
    // when the owner is gone.
    cell->textLabel()->setText(owner ? owner->searchBarTitleForRow(ip.row) : std::string());
    return cell;
}

std::optional<double> CustomSearchBar::heightForRow(kit::TableView&, const kit::IndexPath&) { return 45; }

// The owner hears of the row while the bar is still visible and can read its text. Without an
// owner the method stops early and the overlay stays up.
void CustomSearchBar::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, false);
    auto owner = owner_.lock();
    if (!owner) return;
    owner->searchBarDidSelectRow(*this, ip.row);
    hidSearchBar();
}

}  // namespace client
