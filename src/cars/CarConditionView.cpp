/*
 * Builds the condition page and turns taps and slider reports into a count request. Each handler
 * updates its buttons and the matching group in state, then calls
 * conditionSelectCarloadNetWorkData(), which sends the prices and codes and lets showBar() write
 * the reply into the bar at the bottom. A serial number shared by the requests and the reset drops
 * replies that come too late. Tapping the bar hands the current conditions to the callback given
 * to make(). The views must be built before the slider reports, as its reports write to them.
 */
#include "src/cars/CarConditionView.h"

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/cars/CountryButton.h"
#include "src/cars/FilterButton.h"
#include "src/cars/TagBtn.h"
#include "src/net/CarRequest.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

const kit::Color kOrange = kit::Color::rgb(255, 132, 0);

// In the order of countryNames() and countryidsArr(): the button tagged 200 + i takes picture,
// name and id from the same position i.
const char* const kCountryPictures[] = {"china", "japan", "germany", "america", "korea", "france", "other"};

}  // namespace

// The way to get a usable page: build() calls shared_from_this(), which can't work inside the
// constructor, so the views are made once a shared_ptr owns the object.
std::shared_ptr<CarConditionView> CarConditionView::make(const kit::Rect& frame,
                                                         std::function<void(const kit::Value&)> openResults) {
    auto v = std::make_shared<CarConditionView>(frame);
    v->openResults_ = std::move(openResults);
    v->build();
    return v;
}

CarConditionView::CarConditionView(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<kit::View> CarConditionView::block(const kit::Rect& frame, const std::string& title) {
    auto v = std::make_shared<kit::View>(frame);
    v->backgroundColor = kit::Color::white();
    auto label = std::make_shared<kit::Label>(title);
    // Centred on a 15-point line at y 10, tall enough that the glyphs are not cut.
    label->setFrame({12, 8, 100, 19});
    label->font = kit::Font::system(15);
    label->textColor = colorWithHexString("#333333", 1);
    v->addSubview(label);
    auto line = std::make_shared<kit::View>(kit::Rect(12, 35, frame.width - 12, 0.5));
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    v->addSubview(line);
    return v;
}

void CarConditionView::build() {
    const double w = frame().width, h = frame().height;
    auto self = std::static_pointer_cast<CarConditionView>(shared_from_this());
    carConditionScroll = std::make_shared<BaseScrollView>(kit::Rect(0, 0, w, h));
    carConditionScroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    carConditionScroll->alwaysBounceVertical = true;
    carConditionScroll->setContentSize({0, 720});
    addSubview(carConditionScroll);

    // The blocks are placed by fixed numbers with gaps of 9: price 9 to 154, countries 163 to 361,
    // class 370 to 545, origin 554 to 644. Changing one height means moving the blocks below it
    // and checking the content height of 720.
    auto originView = block({0, 554, w, 90}, "产地");
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<TagBtn>(kit::Rect(12.0 + 75 * i, 50, 55, 25));
        b->setTitle(i == 0 ? "国产" : "进口");
        b->backgroundColor = kit::Color::white();
        b->tag = 100 + i;
        b->addTarget(self, kit::ControlEvent::TouchUpInside, [this](kit::Control& c) { tagBtnClicked(static_cast<kit::Button&>(c)); });
        originView->addSubview(b);
        madeBtns.push_back(b);
    }

    auto countryView = block({0, 163, w, 198}, "品牌所属");
    // The step from one button to the next, with five buttons of 54 (270 in all) and four gaps
    // between margins of 12. A width of 375 gives 81 / 4 + 54 = 74.25, so the fifth ends at 12 +
    // 297 + 54 = 363. The last two start a second row under the first columns.
    const double s = (w - 24 - 270) / 4 + 54;
    const auto& names = CarConditionState::countryNames();
    for (int i = 0; i < 7; ++i) {
        const double x = i < 5 ? 12 + i * s : 12 + (i - 5) * s;
        auto b = std::make_shared<CountryButton>(kit::Rect(x, i < 5 ? 46.0 : 114.0, 54, 68));
        b->setTitle(names[std::size_t(i)]);
        b->setImage(kit::Image::named(std::string("car_") + kCountryPictures[i] + "_default", {54, 36}));
        b->setImage(kit::Image::named(std::string("car_") + kCountryPictures[i] + "_selected", {54, 36}),
                    kit::ControlState::Selected);
        b->tag = 200 + i;
        b->addTarget(self, kit::ControlEvent::TouchUpInside, [this](kit::Control& c) { countryClicked(static_cast<kit::Button&>(c)); });
        countryView->addSubview(b);
        countryAllBtnArr.push_back(b);
    }

    auto priceView = block({0, 9, w, 145}, "价格");
    priceNumLab = std::make_shared<kit::Label>();
    priceNumLab->setFrame({52, 10, 100, 15});
    priceNumLab->font = kit::Font::system(14);
    priceNumLab->textColor = kOrange;
    priceView->addSubview(priceNumLab);
    slider = JLDoubleSlider::make({10, 50, w - 25, 95});
    slider->backgroundColor = kit::Color::white();
    priceView->addSubview(slider);

    buildRankView(w);

    carConditionScroll->addSubview(originView);
    carConditionScroll->addSubview(countryView);
    carConditionScroll->addSubview(priceView);
    // Last, so the pop-over growing the class block lies over the origin block.
    carConditionScroll->addSubview(rankView);

    // The bar exists before the slider's first report, so that report's count has a place to show.
    filterView = std::make_shared<kit::View>(kit::Rect(12, h - 50, w - 24, 40));
    filterBtn = std::make_shared<FilterButton>(kit::Rect(0, 0, w - 24, 40));
    filterBtn->titleLabel()->font = kit::Font::boldSystem(14);
    filterBtn->layer().cornerRadius = 3;
    filterBtn->backgroundColor = colorWithHexString("#FF8400", 1);
    filterBtn->setEnabled(false);
    filterBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { filterClicked(); });
    filterView->addSubview(filterBtn);
    filterLab = std::make_shared<kit::Label>("未选择任何条件");
    filterLab->setFrame({0, 0, w - 24, 40});
    filterLab->textColor = kit::Color::white();
    filterLab->textAlignment = kit::TextAlignment::Center;
    filterLab->font = kit::Font::boldSystem(14);
    // The label covers the whole button, so it must let taps through to it.
    filterLab->userInteractionEnabled = false;
    filterView->addSubview(filterLab);
    indicator = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::White);
    indicator->setFrame({(w - 24) / 2 - 95, 7.5, 25, 25});
    filterView->addSubview(indicator);
    arrowImg = std::make_shared<kit::ImageView>(kit::Rect((w - 24) / 2 + 85, 15, 6, 10));
    arrowImg->image = kit::Image::named("car_arrow_white", {6, 10});
    arrowImg->hidden = true;
    arrowImg->userInteractionEnabled = false;
    filterView->addSubview(arrowImg);
    addSubview(filterView);
    resettingBtn = std::make_shared<kit::Button>();
    resettingBtn->setFrame({w - 72, h - 50, 60, 40});
    resettingBtn->setTitle("重置");
    resettingBtn->titleLabel()->font = kit::Font::boldSystem(14);
    resettingBtn->backgroundColor = colorWithHexString("#FF8400", 1);
    resettingBtn->layer().cornerRadius = 3;
    resettingBtn->hidden = true;
    resettingBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { resettingClicked(); });
    addSubview(resettingBtn);

    // Set before the calls below, so that a report they cause reaches this view, with the price
    // label and the bar already built.
    slider->delegate = std::static_pointer_cast<PriceVolueChangeDelegate>(self);
    slider->unit = "万";
    slider->setMinNum(5);
    slider->setMaxNum(50);
    slider->setMinTintColor(colorWithHexString("#FFF1C2", 1));
    slider->setMaxTintColor(colorWithHexString("#FFF1C2", 1));
    slider->setMainTintColor(colorWithHexString("#FFCD34", 1));
    slider->reset();
}

// Changes the price text alone. It passes false to priceReport() and sends no count, so reports
// that come this way cost no request; finalminVolue() is the one that counts.
void CarConditionView::minVolue(const std::string& min, const std::string& max) {
    priceNumLab->setText(state.priceReport(min, max, false));
}

void CarConditionView::finalminVolue(const std::string& min, const std::string& max) {
    priceNumLab->setText(state.priceReport(min, max, true));
    conditionSelectCarloadNetWorkData();
}

// At most one origin is chosen. Another button chosen before is made plain first, and tapping the
// chosen one again turns it off and empties the group. The tag gives the id's position: 101 - 100
// = 1. tmpMadeBtn_ still points at a button that was turned off, which does no harm, as making it
// plain twice changes nothing.
void CarConditionView::tagBtnClicked(kit::Button& b) {
    if (tmpMadeBtn_ && tmpMadeBtn_.get() != &b) {
        tmpMadeBtn_->setSelected(false);
        tmpMadeBtn_->backgroundColor = kit::Color::white();
    }
    b.setSelected(!b.isSelected());
    for (auto& m : madeBtns) {
        if (m.get() == &b) tmpMadeBtn_ = m;
    }
    if (b.isSelected()) {
        b.backgroundColor = kOrange;
        state.setIds(CarConditionState::Origin, {CarConditionState::madeidsArr().at(std::size_t(b.tag - 100))});
    } else {
        b.backgroundColor = kit::Color::white();
        state.setIds(CarConditionState::Origin, {});
    }
    conditionSelectCarloadNetWorkData();
}

// Countries can be combined. The ids are gathered afresh from the buttons on each tap, so they
// stand in button order whatever the order of taps; with none selected the group becomes empty.
void CarConditionView::countryClicked(kit::Button& b) {
    b.setSelected(!b.isSelected());
    std::vector<std::string> ids;
    for (auto& c : countryAllBtnArr) {
        if (c->isSelected()) ids.push_back(CarConditionState::countryidsArr().at(std::size_t(c->tag - 200)));
    }
    state.setIds(CarConditionState::Country, ids);
    conditionSelectCarloadNetWorkData();
}

// filterAnimate records which of the two layouts is in place, so the bar moves just when the
// conditions change between untouched and touched, not on each count.
void CarConditionView::placeBar() {
    const double w = frame().width;
    const bool untouched = state.isUntouched();
    if (untouched && filterAnimate) {
        filterAnimate = false;
    } else if (!untouched && !filterAnimate) {
        filterAnimate = true;
    } else {
        return;
    }
    // The narrow bar leaves room for the reset button. At a width of 375 it is 281 wide and ends
    // at 293, 10 short of the button at 375 - 72 = 303; the wide one is 351.
    const double bw = filterAnimate ? w - 94 : w - 24;
    kit::View::animateSpring(1, 0, 0.65, 1, 0, [this, bw] {
        resettingBtn->hidden = !filterAnimate;
        filterView->setFrame({12, frame().height - 50, bw, 40});
        filterBtn->setFrame({0, 0, bw, 40});
        filterLab->setFrame({0, 0, bw, 40});
        indicator->setFrame({bw / 2 - 95, 7.5, 25, 25});
        arrowImg->setFrame({bw / 2 + 85, 15, 6, 10});
    });
}

void CarConditionView::showBar(const CarConditionState::Bar& bar) {
    indicator->stopAnimating();
    filterLab->setText(bar.text);
    filterBtn->setEnabled(bar.enabled);
    arrowImg->hidden = !bar.arrow;
}

// Reads prices and codes from state at the moment of the call, so handlers must update state
// first. The bar shows the waiting text until showBar() replaces it, on success and on failure
// alike.
void CarConditionView::conditionSelectCarloadNetWorkData() {
    if (!filterView) return;  // nothing is counted before the bar is there
    placeBar();
    kit::Analytics::event("Condition_Select_Car");
    indicator->startAnimating();
    filterLab->setText("正在筛选车型...");
    arrowImg->hidden = true;
    // With requests 7 and 8 under way, a late reply to 7 finds countSerial_ at 8 and is dropped.
    // The weak pointer keeps a pending request from holding the page alive.
    const std::uint64_t serial = ++countSerial_;
    std::weak_ptr<CarConditionView> weak = std::static_pointer_cast<CarConditionView>(shared_from_this());
    CarRequest::conditionSelectCarWithOp_type(
        2, state.minPrice, state.maxPrice, state.codesArr(), 0,
        [weak, serial](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s || serial != s->countSerial_) return;
            // Starting a count leaves the button enabled or disabled as it was, and that state
            // goes into working out the new bar.
            s->showBar(CarConditionState::bar(reply, s->filterBtn->isEnabled()));
        },
        [weak, serial](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s || serial != s->countSerial_) return;
            s->showBar(CarConditionState::barForTransportFailure(s->filterBtn->isEnabled()));
        });
}

void CarConditionView::filterClicked() {
    kit::Analytics::event("Finsh_Condition_Select_Car");
    if (openResults_) {
        openResults_(kit::Value{{"minPrice", state.minPrice}, {"maxPrice", state.maxPrice}, {"conds", state.codesArr()}});
    }
}

// The state is cleared before the controls, so that a report from slider->reset() works on the
// cleared conditions and not on the old ones.
void CarConditionView::resettingClicked() {
    state.initCondsData();
    state.minPrice = "10";
    state.maxPrice = "15";
    // A count still on its way belongs to the conditions just cleared.
    ++countSerial_;
    if (tmpMadeBtn_) {
        tmpMadeBtn_->setSelected(false);
        tmpMadeBtn_->backgroundColor = kit::Color::white();
    }
    for (auto& c : countryAllBtnArr) c->setSelected(false);
    clearBodyType();
    for (auto& b : suvBtnArr) b->setSelected(false);
    slider->reset();
    // Comes after the slider's reset and holds until showBar() sets the button again from a later
    // reply.
    filterBtn->setEnabled(false);
    arrowImg->hidden = true;
}

}  // namespace client
