// The brand page of the car tab: the brand index and the series panel.

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// 113 is the 64 plus 49 that pageHeight subtracts, so the panel is exactly as tall as its page.
double panelHeight() { return kit::Screen::main().height - 113; }

}  // namespace

// Needs rootScroll to exist already, as the page is added to it at x = w, one screen to the right
// of the condition page.
void CarViewController::buildBrandPage() {
    const double w = screenWidth();
    auto self = std::dynamic_pointer_cast<CarViewController>(shared_from_this());
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();

    carBrandView = std::make_shared<kit::View>(kit::Rect(w, 0, w, pageHeight()));
    carBrandView->backgroundColor = kit::Color::rgb(245, 245, 245);
    rootScroll->addSubview(carBrandView);

    carTableView = std::make_shared<Letterrail>(kit::Rect(0, 0, w, pageHeight()));
    // An aliasing pointer: it shares this screen's ownership while pointing at its brands member.
    brands.attach(carTableView, std::shared_ptr<CarBrandIndex>(self, &brands));
    // The pager stands still while a finger is on the letter strip.
    brands.onStripTouch = [this](bool touching) { rootScroll->scrollEnabled = !touching; };
    // Captures plain this, since the handler is held by a member of this screen.
    brands.onSelectBrand = [this](const kit::Value& brand) {
        kit::Analytics::event("Brand_Select_Car");
        showCar();
        loadBrandAllCarWithBiz_id(brand.get("id").stringValue());
    };
    carBrandView->addSubview(carTableView);

    // The top is 0 because the page itself already starts below the navigation bar.
    buildPanel(*carBrandView, 0, panelHeight(), self);
    // Setting this after the panel is built is early enough: it is read when a header is
    // requested.
    makerHeaderX = 10;
}

void CarViewController::loadData() { brands.loadData(); }

void CarViewController::didSelectSeries(const kit::Value& series) {
    kit::Analytics::event("Finsh_Brand_Select_Car");
    // Without a navigation controller the tap is recorded but opens nothing. The next screen
    // receives all three values as strings.
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carSeries", series["series"].stringValue(),
                           kit::Value{{"seriesId", series["id"].stringValue()},
                                      {"seriesName", series["series"].stringValue()},
                                      {"seriesPrice", series["priceRange"].stringValue()}});
    }
}

}  // namespace client
