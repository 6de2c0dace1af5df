/*
 * Lists the series of one brand and opens the model screen for the one tapped. The inherited
 * CarSeriesTable builds the table and loads the data; this class supplies the frame, the loading
 * indicator and the two hooks for the end of loading and for a selection. brandID must be set
 * before the view loads.
 */
#include "src/cars/CarChooseSeriesController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarChooseCarController.h"

namespace client {

void CarChooseSeriesController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车系选择");
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    const auto& screen = kit::Screen::main();

    // A maker without its series list has nothing to show.
    keepsMakersWithoutSeries = false;
    buildSeriesTable(kit::Rect(0, kNavigationHeight, screen.width, screen.height - kNavigationHeight),
                     kit::Rect(0, 0, screen.width, screen.height - 113),
                     std::dynamic_pointer_cast<CarSeriesTable>(shared_from_this()));
    view()->addSubview(rightTableView);

    activityView = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    activityView->color = kit::Color::gray(0.5);
    activityView->sizeToFit();
    activityView->setCenter({screen.width / 2, screen.height / 2});
    view()->addSubview(activityView);

    activityView->startAnimating();
    // Starts only once the indicator exists and is running, because seriesLoadEnded uses it
    // without a null check.
    loadBrandAllCarWithBiz_id(brandID);
}

void CarChooseSeriesController::seriesLoadEnded() { activityView->stopAnimating(); }

void CarChooseSeriesController::didSelectSeries(const kit::Value& series) {
    auto nav = navigationController();
    if (!nav) return;
    auto next = std::make_shared<CarChooseCarController>();
    next->setChooseStyle(chooseStyle);
    // The name and id must be in place before the push, as the next screen reads them when its
    // view loads.
    next->setTitleString(series.get("series").stringValue());
    next->setSeriesID(series.get("id").stringValue());
    nav->pushViewController(next, true);
}

}  // namespace client
