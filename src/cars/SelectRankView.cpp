/*
 * Offers a row of toggle options in two forms: one fitted to the sedan names with a select-all
 * button, the other made from given titles without it. The buttons' own selected flags hold the
 * state; after each tap the chosen buttons are gathered from them and sent to a weakly held
 * delegate. Options are numbered from kFirstTag, which lets a selection be restored from the tags
 * of other buttons.
 */
#include "src/cars/SelectRankView.h"

#include "kit/ui/ImageView.h"
#include "src/cars/CarConditionState.h"

namespace client {
namespace {

constexpr double kRowHeight = 50;
constexpr double kAllWidth = 70;
constexpr double kTitleWidth = 60;

void styleOption(kit::Button& b) {
    b.titleLabel()->font = kit::Font::system(14);
    b.titleLabel()->textAlignment = kit::TextAlignment::Center;
    b.setTitleColor(kit::Color::rgb(153, 153, 153));
    b.setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
}

}  // namespace

// The object must be owned by a shared_ptr before its buttons are built, since wire calls
// shared_from_this; the constructor therefore builds nothing.
std::shared_ptr<SelectRankView> SelectRankView::initWithFrame(const kit::Rect& frame) {
    auto v = std::make_shared<SelectRankView>(frame);
    v->initType = true;
    v->initView();
    return v;
}

std::shared_ptr<SelectRankView> SelectRankView::initWithFrame(const kit::Rect& frame,
                                                             const std::vector<std::string>& titleArr) {
    auto v = std::make_shared<SelectRankView>(frame);
    v->initType = false;
    v->initOtherCarViewWithArr(titleArr);
    return v;
}

SelectRankView::SelectRankView(const kit::Rect& frame) : kit::View(frame) {}

kit::ButtonPtr SelectRankView::optionButton(const kit::Rect& frame, const std::string& title, int tag) {
    auto b = std::make_shared<kit::Button>(frame);
    b->setTitle(title);
    styleOption(*b);
    b->tag = tag;
    wire(b, false);
    return b;
}

// The flag chooses the tap handler once, at wiring time. The weak capture avoids a cycle, as the
// view owns the buttons that hold these handlers.
void SelectRankView::wire(const kit::ButtonPtr& button, bool all) {
    std::weak_ptr<SelectRankView> weak = std::static_pointer_cast<SelectRankView>(shared_from_this());
    button->addTarget(shared_from_this(), kit::ControlEvent::TouchUpInside, [weak, all](kit::Control& c) {
        auto self = weak.lock();
        if (!self) return;
        if (all) {
            self->AllCliked(static_cast<kit::Button&>(c));
        } else {
            self->rankClicked(static_cast<kit::Button&>(c));
        }
    });
}

void SelectRankView::initView() {
    backgroundColor = kit::Color::white();
    layer().shadowColor = kit::Color::rgb(51, 51, 51).withAlpha(0.9);
    layer().shadowOffset = {2, 2};
    layer().shadowOpacity = 0.5;
    layer().shadowRadius = 2;
    const auto& titles = CarConditionState::sedanNames();
    // The options share what the select-all button leaves: a 370-point view with six names gives
    // each 50 points.
    const double u = (bounds().width - kAllWidth) / double(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto option = optionButton({kAllWidth + u * double(i), 0, u, kRowHeight}, titles[i], kFirstTag + int(i));
        addSubview(option);
        allBtnArr.push_back(option);
    }
    auto cut = std::make_shared<kit::ImageView>(kit::Rect(65, 0, 5, kRowHeight));
    cut->image = kit::Image::named("car_cutline", {5, kRowHeight});
    addSubview(cut);
    // Kept out of allBtnArr, so comparing that array's size with the selected count concerns the
    // options alone.
    allBtn = std::make_shared<kit::Button>(kit::Rect(0, 0, kAllWidth, kRowHeight));
    allBtn->setTitle("全部");
    // The title changes with the state: once everything is selected, the button offers to clear.
    allBtn->setTitle("清空", kit::ControlState::Selected);
    styleOption(*allBtn);
    wire(allBtn, true);
    addSubview(allBtn);
}

void SelectRankView::initOtherCarViewWithArr(const std::vector<std::string>& titleArr) {
    const double w = bounds().width;
    for (std::size_t i = 0; i < titleArr.size(); ++i) {
        // Placed from the right edge inwards: in a 300-point view the first title starts at 240
        // and the second at 180.
        auto option = optionButton({w - kTitleWidth * double(i + 1), 0, kTitleWidth, kRowHeight}, titleArr[i],
                                   kFirstTag + int(i));
        addSubview(option);
        allBtnArr.push_back(option);
    }
}

// Sets every option to the button's new state and reports either all of them or an empty list.
// rankBtnArr is left alone here, because rankClicked rebuilds it from the flags.
void SelectRankView::AllCliked(kit::Button& button) {
    button.setSelected(!button.isSelected());
    std::vector<kit::ButtonPtr> reported;
    if (button.isSelected()) {
        for (auto& b : allBtnArr) b->setSelected(true);
        reported = allBtnArr;
    } else {
        for (auto& b : allBtnArr) b->setSelected(false);
    }
    if (auto d = delegate.lock()) d->selectRankWithArr(reported, allBtn);
}

void SelectRankView::rebuildRankBtnArr() {
    rankBtnArr.clear();
    for (auto& b : allBtnArr) {
        if (b->isSelected()) rankBtnArr.push_back(b);
    }
}

void SelectRankView::rankClicked(kit::Button& button) {
    // The flip must precede the rebuild, or the list would show the state before the tap.
    button.setSelected(!button.isSelected());
    rebuildRankBtnArr();
    // Keeps the select-all button in step: with six options it lights at the sixth and goes out as
    // soon as one is dropped.
    if (initType && allBtn) allBtn->setSelected(rankBtnArr.size() == allBtnArr.size());
    kit::ButtonPtr tapped;
    for (auto& b : allBtnArr) {
        if (b.get() == &button) tapped = b;
    }
    if (auto d = delegate.lock()) d->selectRankWithArr(rankBtnArr, tapped);
}

// Restores a selection without telling the delegate. Buttons are matched by tag, not identity, so
// they may come from another view with the same numbering; null entries are skipped. It only
// switches options on, so one that is already lit stays lit.
void SelectRankView::SetUserSelectRankWithBtnArr(const std::vector<kit::ButtonPtr>& btnArr) {
    rankBtnArr.clear();
    for (auto& option : allBtnArr) {
        for (auto& given : btnArr) {
            if (given && given->tag == option->tag) {
                option->setSelected(true);
                rankBtnArr.push_back(option);
            }
        }
    }
    if (initType && allBtn) allBtn->setSelected(rankBtnArr.size() == allBtnArr.size());
}

}  // namespace client
