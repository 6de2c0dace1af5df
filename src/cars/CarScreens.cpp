/*
 * Connects the car screens to code that knows them only by name. registerCarScreens hands the
 * router one maker per name, and gives BrandListView and SearchResultList makers for their car
 * versions. Most makers create a controller and fill its fields from the opener's data, so the
 * screen is configured before it is returned. The registration has to run before anything opens
 * these screens by name.
 */
#include "src/cars/CarScreens.h"

#include <climits>

#include "src/cars/CarBrandView.h"
#include "src/cars/CarChooseController.h"
#include "src/cars/CarConditionsController.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarSearchList.h"
#include "src/cars/CarListViewController.h"
#include "src/cars/FilterViewController.h"
#include "src/cars/StyleInfoViewController.h"
#include "src/ui/BrandListView.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/SearchResultList.h"

namespace client {

namespace {

// The first of the keys the data holds, as text.
std::string firstOf(const kit::Value& data, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // Key order is priority, and a null is passed over: for carID, carId, id and data holding
        // a null carId and an id of "7", the result is "7". Empty text counts as found and ends
        // the search.
        if (data.has(key) && !data[key].isNull()) return data[key].stringValue();
    }
    return std::string();
}

// One key per field, the same for every opener:
// {"seriesId", "seriesName", "seriesPrice"}
std::shared_ptr<kit::ViewController> makeSeries(const kit::Value& data) {
    auto screen = std::make_shared<CarInfoViewController>();
    // Fields whose key is missing or null become empty text, here and in makeModelParams.
    screen->carID = firstOf(data, {"seriesId"});
    screen->car_seriesNameStr = firstOf(data, {"seriesName"});
    screen->car_seriesPriceStr = firstOf(data, {"seriesPrice"});
    return screen;
}

// {"modelId", "modelName", "guidePrice"}
std::shared_ptr<kit::ViewController> makeModelParams(const kit::Value& data) {
    auto screen = std::make_shared<StyleInfoViewController>();
    screen->carID = firstOf(data, {"modelId"});
    screen->carNameStr = firstOf(data, {"modelName"});
    screen->carPriceStr = firstOf(data, {"guidePrice"});
    return screen;
}

std::shared_ptr<kit::ViewController> makeCarChoose(const kit::Value& data) {
    auto screen = std::make_shared<CarChooseController>();
    const std::int64_t style = data.get("chooseStyle").integerValue();
    // A style beyond int must not wrap onto a real one; unknown styles pick nothing.
    screen->setChooseStyle(style >= INT_MIN && style <= INT_MAX ? int(style) : -1);
    return screen;
}

std::shared_ptr<kit::ViewController> makeFilterResults(const kit::Value& data) {
    auto vc = std::make_shared<FilterViewController>();
    // The fallback applies only when the key is absent. Both bounds are passed on as text.
    vc->minPrice = data.has("minPrice") ? data.get("minPrice").stringValue() : "0";
    vc->maxPrice = data.has("maxPrice") ? data.get("maxPrice").stringValue() : "160";
    vc->condsArr = data["conds"];
    return vc;
}

std::shared_ptr<kit::ViewController> makeCarCertify(const kit::Value& data) {
    auto screen = std::make_shared<CarFriendController>();
    // Unlike the series and model screens, this one takes its id as a number and accepts several
    // spellings of each key, with carID winning over the other two.
    screen->carID = kit::leadingInteger(firstOf(data, {"carID", "carId", "id"}));
    screen->carNameStr = firstOf(data, {"carNameStr", "carName", "name"});
    screen->carIcon = firstOf(data, {"carIcon", "carImg", "url"});
    return screen;
}

// The data is ignored, since the screen fetches its own list when it appears.
std::shared_ptr<kit::ViewController> makeMyCars(const kit::Value&) {
    auto screen = std::make_shared<CarListViewController>();
    screen->refreshCarListArr = true;
    return screen;
}

}  // namespace

void registerCarScreens() {
    // The base class creates the view through this maker, so it needs no knowledge of
    // CarBrandView.
    BrandListView::registerMaker([](const kit::Rect& frame) -> std::shared_ptr<BrandListView> {
        return CarBrandView::initWithFrame(frame);
    });
    SearchResultList::registerCarList([](const kit::Rect& frame) -> std::shared_ptr<SearchResultList> {
        return std::make_shared<CarSearchList>(frame);
    });
    // These names are what openers must pass; renaming one means changing its callers.
    ScreenRouter::registerScreen("carSeries", makeSeries);
    ScreenRouter::registerScreen("carModelParams", makeModelParams);
    ScreenRouter::registerScreen("carFilterResults", makeFilterResults);
    ScreenRouter::registerScreen("carChoose", makeCarChoose);
    ScreenRouter::registerScreen("carConditions", [](const kit::Value&) { return std::make_shared<CarConditionsController>(); });
    ScreenRouter::registerScreen("myCars", makeMyCars);
    ScreenRouter::registerScreen("carCertify", makeCarCertify);
}

}  // namespace client
