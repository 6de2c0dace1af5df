// The series screen's city: the area list, the location attempt with its
// reverse geocode and fallback, the city panel and the city search.
#include <algorithm>
#include <cmath>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarInfoViewController.h"
#include "src/net/CarRequest.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

double cityW() { return kit::Screen::main().width; }
double cityH() { return kit::Screen::main().height; }

}  // namespace

// Builds the mask and the sliding panel in their hidden positions: the mask fully transparent, the
// panel just past the right edge at x = w. It needs view() and an owning shared_ptr, since the
// delegates come from shared_from_this. The mask is added first so that the panel slides in above
// it.
void CarInfoViewController::buildPanel() {
    const double w = cityW();
    const double h = cityH();
    const double panelW = w - kPanelX;
    auto self = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());

    maskView = std::make_shared<kit::View>(kit::Rect(0, 64, w, h - 64));
    maskView->backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
    maskView->alpha = 0;
    auto maskTap = std::make_shared<kit::TapGestureRecognizer>();
    maskTap->addTarget(this, [this](kit::GestureRecognizer&) { hideRightTab(); });
    maskView->addGestureRecognizer(maskTap);
    view()->addSubview(maskView);

    areaView = std::make_shared<kit::View>(kit::Rect(w, 0, panelW, h));
    areaView->backgroundColor = kit::Color::white();
    addDragAway(areaView);
    view()->addSubview(areaView);

    auto navView = std::make_shared<NavView>(kit::Rect(0, 0, panelW, 64));
    navView->setTitleWithText("选择地区");
    navView->delegate = std::static_pointer_cast<NavCloseDelegate>(self);
    areaView->addSubview(navView);

    auto band = std::make_shared<kit::View>(kit::Rect(0, 64, panelW, 88));
    band->backgroundColor = kit::Color::white();
    areaView->addSubview(band);
    // The frame is relative to the band, so in the panel the label starts at 64 + 58 = 122, below
    // the search entry that ends at 72 + 30 = 102. The band ends at 64 + 88 = 152, where both
    // lists begin.
    locationLab = std::make_shared<kit::Label>(kit::Rect(14, 58, panelW, 16));
    locationLab->font = kit::Font::system(13);
    locationLab->textColor = colorWithHexString("#333333", 1);
    locationLab->setText(kLocating);
    locationLab->userInteractionEnabled = true;
    auto labTap = std::make_shared<kit::TapGestureRecognizer>();
    labTap->addTarget(this, [this](kit::GestureRecognizer&) { clickedLocationCity(); });
    locationLab->addGestureRecognizer(labTap);
    band->addSubview(locationLab);

    auto entry = std::make_shared<kit::View>(kit::Rect(12, 72, panelW - 24, 30));
    entry->backgroundColor = colorWithHexString("#F5F5F5", 1);
    entry->layer().cornerRadius = 15;
    entry->setClipsToBounds(true);
    auto entryText = std::make_shared<kit::Label>(entry->bounds());
    entryText->setText(".  城市");
    entryText->textAlignment = kit::TextAlignment::Center;
    entryText->font = kit::Font::system(13);
    entryText->textColor = colorWithHexString("#999999", 1);
    entry->addSubview(entryText);
    auto icon = std::make_shared<kit::ImageView>(kit::Rect((panelW - 24) / 2 - 23.5, 8.5, 13, 13));
    icon->image = kit::Image::named("car_ic_search", {13, 13});
    entry->addSubview(icon);
    auto entryTap = std::make_shared<kit::TapGestureRecognizer>();
    entryTap->addTarget(this, [this](kit::GestureRecognizer&) { serarchClicked(); });
    entry->addGestureRecognizer(entryTap);
    // The entry goes into the panel after the band, which covers the same strip with an opaque
    // white and would hide it if it were added later.
    areaView->addSubview(entry);

    areaTableView = std::make_shared<Letterrail>(kit::Rect(0, 152, panelW, h - 152));
    areaTableView->setDelegate(std::static_pointer_cast<LetterrailDelegate>(self));
    areaView->addSubview(areaTableView);

    // The frame is in the panel's coordinates: x = w - kPanelX is the panel's own width, so the
    // column waits just beyond its right edge. On a screen 375 wide the column is 375 - 186 = 189
    // wide.
    cityTable = std::make_shared<kit::TableView>(kit::Rect(w - kPanelX, 152, w - 186, h - 152));
    cityTable->separatorColor = colorWithHexString("#e6e6e6", 1);
    cityTable->layer().shadowColor = kit::Color::rgb(211, 211, 211);
    cityTable->layer().shadowOffset = {0, 0};
    cityTable->layer().shadowOpacity = 1;
    cityTable->layer().shadowRadius = 5;
    cityTable->setTableFooterView(std::make_shared<kit::View>());
    cityTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    cityTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    addDragAway(cityTable);
    areaView->addSubview(cityTable);
}

// ---- the city sequence ----

void CarInfoViewController::loadAllData() {
    // Starts the sequence afresh, also when a tap on the location label asks for another try. The
    // area list and the location arrive in either order, and the one that comes second calls
    // loadData: _loadCityEnd tells the location side that the list is there, and _locationCity
    // tells the list side that the location attempt has a result. Both must be reset before the
    // two requests start.
    _cityID = SeriesCity::kDefaultCityId;
    _locationCity.reset();
    _loadCityEnd = city.hasAreaList();
    loadAreaData();
    startLocation();
}

void CarInfoViewController::loadAreaData() {
    // One request until its reply: a second tap must not bring a second copy.
    if (city.hasAreaList() || areaRequested_) return;
    areaRequested_ = true;
    // The reply may come after the screen has gone, so the callbacks hold it weakly and then do
    // nothing.
    std::weak_ptr<CarInfoViewController> weak = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    CarRequest::getAreaDataListWithOp_type(
        1,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->takeAreaList(reply);
        },
        [weak](const kit::HttpError&) {
            // Clearing the flag lets the next opening of the panel ask again.
            if (auto self = weak.lock()) self->areaRequested_ = false;
        });
}

void CarInfoViewController::takeAreaList(const kit::Value& reply) {
    // Cleared before the reply is checked, so that a list which is turned down can be requested
    // again too.
    areaRequested_ = false;
    if (!city.takeAreaList(reply["cities"])) return;
    _loadCityEnd = true;
    areaTableView->reloadData();
    // The location came first and could not load for want of the list, so its city is looked up
    // and loaded now. If there is no result yet, applyGeocode or locationEnded will load later.
    if (_locationCity) {
        if (auto id = city.cityIdNamed(*_locationCity)) _cityID = *id;
        loadData();
    }
}

// Begins a new attempt and cuts off the old one in two ways: the new manager makes late calls from
// the previous one fail the identity check, and the raised attempt_ makes its pending geocode
// stale. Clearing pickedSinceAttempt_ lets the new result set the city again.
void CarInfoViewController::startLocation() {
    if (locationManager) locationManager->stopUpdatingLocation();
    ++attempt_;
    pickedSinceAttempt_ = false;
    locationManager = std::make_shared<kit::LocationManager>();
    locationManager->delegate = std::dynamic_pointer_cast<kit::LocationManagerDelegate>(shared_from_this());
    locationManager->requestWhenInUseAuthorization();
    locationManager->desiredAccuracy = 0;
    locationManager->distanceFilter = 100;
    locationManager->startUpdatingLocation();
}

void CarInfoViewController::locationManagerDidUpdate(kit::LocationManager& manager, const kit::Coordinate& location) {
    if (&manager != locationManager.get()) return;
    // One position is enough; stopping here keeps further updates from starting more lookups for
    // the same attempt.
    manager.stopUpdatingLocation();
    std::weak_ptr<CarInfoViewController> weak = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    const std::uint64_t attempt = attempt_;
    kit::Geocoder::reverseGeocodeLocation(location, [weak, attempt](std::optional<std::vector<kit::Placemark>> marks) {
        if (auto self = weak.lock()) self->applyGeocode(attempt, marks);
    });
}

void CarInfoViewController::applyGeocode(std::uint64_t attempt,
                                         const std::optional<std::vector<kit::Placemark>>& placemarks) {
    // An answer to an earlier attempt is stale.
    if (attempt != attempt_) return;
    std::string name;
    if (placemarks) {
        for (const kit::Placemark& p : *placemarks) {
            auto it = p.addressDictionary.find("City");
            const std::string found = it == p.addressDictionary.end() ? "" : SeriesCity::withoutSuffix(it->second);
            // There is no break, so the last placemark with a usable city wins: cities A, none, B
            // give B. A failed lookup, an empty list and a list without cities all leave the name
            // empty.
            if (!found.empty()) name = found;
        }
    }
    if (name.empty()) {
        // Nothing usable came back: the fallback city.
        _locationCity = SeriesCity::kFallbackCity;
        showlocationError();
        locationEnded();
        return;
    }
    // The located city and its label are updated even if the person has picked another city, so
    // that a tap on the label can still switch to it. Only the title, the id and the load are left
    // alone in that case.
    _locationCity = name;
    locationLab->setText(std::string(kLocatedPrefix) + name);
    // A city the person picked meanwhile stays.
    if (pickedSinceAttempt_) return;
    setCityTitle(name);
    // A name that is not in the list, or a list that has not arrived, leaves _cityID as it was. In
    // the second case takeAreaList repeats the lookup and does the load.
    if (auto id = city.cityIdNamed(name)) _cityID = *id;
    if (_loadCityEnd) loadData();
}

void CarInfoViewController::locationManagerDidFail(kit::LocationManager& manager, int code) {
    if (&manager != locationManager.get()) return;
    manager.stopUpdatingLocation();
    // Set before locationEnded, because a list that arrives later takes its city from here.
    _locationCity = SeriesCity::kFallbackCity;
    // These three codes bring the alert and the failure text. With another code only the title
    // changes to the fallback city, and the label keeps its text; while that is kLocating, a tap
    // on it starts a new attempt.
    if (code == kit::kLocationDenied || code == kit::kLocationUnknown || code == kit::kLocationNetwork) {
        showlocationError();
    } else if (!pickedSinceAttempt_) {
        setCityTitle(SeriesCity::kFallbackCity);
    }
    locationEnded();
}

// Shared end of an attempt without a usable city. It moves the id to the fallback city to match
// the title, and loads only if the list is there; otherwise takeAreaList does both. A picked city
// has already been loaded by applyCity, so nothing happens then.
void CarInfoViewController::locationEnded() {
    if (pickedSinceAttempt_) return;
    // The prices asked for are those of the city shown.
    if (auto id = city.cityIdNamed(SeriesCity::kFallbackCity)) _cityID = *id;
    if (_loadCityEnd) loadData();
}

void CarInfoViewController::showlocationError() {
    // The version is part of the key, so a record left by one version does not hold back the alert
    // in the next. The title and the label below are set whether or not the alert appears.
    const std::string key = "showlocationError_" + kit::Bundle::main().shortVersion;
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.get(key).isNull()) {
        auto alert = std::make_shared<kit::AlertView>("", "当前无法定位，默认城市将显示为广州",
                                                      std::weak_ptr<kit::AlertViewDelegate>{}, "知道了");
        alert->show();
        defaults.set(key, std::string());
        defaults.synchronize();
    }
    if (!pickedSinceAttempt_) setCityTitle(SeriesCity::kFallbackCity);
    locationLab->setText(kLocateFailed);
}

void CarInfoViewController::setCityTitle(const std::string& name) { locationBtn->setTitle(" " + name); }

void CarInfoViewController::applyCity(const std::string& name, std::optional<int> id) {
    // From here until the next startLocation, a late location result may no longer change the
    // title or the id. The load does not wait for the area list, and without an id the previous
    // _cityID stays in use.
    pickedSinceAttempt_ = true;
    setCityTitle(name);
    if (id) _cityID = *id;
    loadData();
}

void CarInfoViewController::clickedLocationCity() {
    hideRightTab();
    // The label's text doubles as the state: the failed and locating texts mean that there is no
    // city to choose, so the whole sequence runs again. Any other text is taken as kLocatedPrefix
    // plus the name, the form applyGeocode writes, so the two have to change together.
    const std::string text = locationLab->text();
    if (text == kLocateFailed || text == kLocating) {
        loadAllData();
        return;
    }
    std::string name = kit::text::trim(text);
    const std::string prefix = kLocatedPrefix;
    if (kit::text::startsWith(name, prefix)) name = name.substr(prefix.size());
    applyCity(name, city.cityIdNamed(name));
}

void CarInfoViewController::locationBtnClicked() {
    // Does nothing if the list is held or on its way; after a failed request it is the retry. The
    // panel opens without waiting, and takeAreaList refreshes its table later.
    loadAreaData();
    showRightTab();
}

void CarInfoViewController::closeEvent(kit::Button&) { hideRightTab(); }

void CarInfoViewController::showRightTab() { movePanel(true); }
void CarInfoViewController::hideRightTab() { movePanel(false); }
void CarInfoViewController::showRightTab2() { moveCityColumn(true); }
void CarInfoViewController::hideRightTab2() { moveCityColumn(false); }

void CarInfoViewController::movePanel(bool shown) {
    const double w = cityW();
    const double h = cityH();
    // The animation block holds the views themselves and not the controller, so it stays valid if
    // the screen goes away first.
    auto mask = maskView;
    auto panel = areaView;
    kit::View::animate(kPanelMove, [mask, panel, w, h, shown] {
        mask->alpha = shown ? 1 : 0;
        panel->setFrame({shown ? kPanelX : w, 0, w - kPanelX, h});
    });
}

void CarInfoViewController::moveCityColumn(bool shown) {
    const double w = cityW();
    const double h = cityH();
    auto column = cityTable;
    // The column moves inside the panel, between x = 90 and the panel's right edge, so sliding the
    // panel carries it along without changing its frame.
    kit::View::animate(kPanelMove, [column, w, h, shown] {
        column->setFrame({shown ? 90 : w - kPanelX, 152, w - 186, h - 152});
    });
}

// ---- dragging the panel or the city column away ----

void CarInfoViewController::addDragAway(const std::shared_ptr<kit::View>& target) {
    auto self = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(self, [this](kit::GestureRecognizer& g) { panGestuan(static_cast<kit::PanGestureRecognizer&>(g)); });
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    target->addGestureRecognizer(pan);
}

void CarInfoViewController::panGestuan(kit::PanGestureRecognizer& pan) {
    const bool onColumn = pan.view() == cityTable.get();
    const std::shared_ptr<kit::View> moved = onColumn ? std::shared_ptr<kit::View>(cityTable) : areaView;
    // Where the view rests while shown: the panel open, the column slid in.
    const double w = cityW();
    // Both values are centres, to compare with center().x. For the column on a screen 375 wide
    // that is 90 + 189 / 2 = 184.5, in the panel's coordinates; the panel's is in the screen
    // view's.
    const double rest = onColumn ? 90 + (w - 186) / 2 : kPanelX + (w - kPanelX) / 2;
    const double threshold = onColumn ? kColumnDragAway : kPanelDragAway;
    const double t = pan.translationInView().x;
    const double c = moved->center().x;
    // Never further left than its rest.
    if (rest > c + t) {
        onColumn ? showRightTab2() : showRightTab();
    } else {
        moved->setCenter({c + t, moved->center().y});
    }
    // Resetting makes each call report only the movement since the last one. Moves of 10 and then
    // 15 arrive as 10 and 15; without the reset they would arrive as 10 and 25 and shift the view
    // by 35.
    pan.setTranslation({0, 0});
    if (pan.state() != kit::GestureRecognizer::State::Ended) return;
    if (rest + threshold <= moved->center().x + t) {
        onColumn ? hideRightTab2() : hideRightTab();
    } else {
        onColumn ? showRightTab2() : showRightTab();
    }
}

bool CarInfoViewController::shouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!pan || (pan->view() != areaView.get() && pan->view() != cityTable.get())) return true;
    const kit::Point t = pan->translationInView();
    // A drag starts only if it is more sideways than vertical, which leaves vertical movement to
    // the lists: (12, -5) begins, while (5, 5) does not. Recognizers other than these two pans
    // were let through above.
    return std::abs(t.x) > std::abs(t.y);
}

// ---- the city search ----

void CarInfoViewController::serarchClicked() {
    resultFileterArry.clear();
    // A bar from an earlier search is taken away first, so that repeated taps do not stack them.
    // The results are cleared as well, because the new bar reads its rows from the same list.
    if (searchBar) searchBar->removeFromSuperview();
    searchBar = CustomSearchBar::show({0, 0}, cityH(),
                                      std::dynamic_pointer_cast<CustomSearchBarOwner>(shared_from_this()));
    auto nav = navigationController();
    if (nav) {
        nav->view()->addSubview(searchBar);
    } else {
        view()->addSubview(searchBar);
    }
    searchBar->searchBarText->becomeFirstResponder();
}

void CarInfoViewController::customSearchInputText(CustomSearchBar&, const std::string& text) {
    // Each change of text replaces the whole result; the bar then reads it through the row count
    // and title methods below.
    resultFileterArry = city.search(text);
}

int CarInfoViewController::searchBarNumberOfRowInSection() { return int(resultFileterArry.size()); }

std::string CarInfoViewController::searchBarTitleForRow(int row) {
    if (row < 0 || std::size_t(row) >= resultFileterArry.size()) return std::string();
    return resultFileterArry[std::size_t(row)];
}

void CarInfoViewController::searchBarDidSelectRow(CustomSearchBar&, int row) {
    // With three results, rows 0 to 2 pass, and -1 or 3 is ignored. The check matters because the
    // list may have been replaced since the row was drawn.
    if (row < 0 || std::size_t(row) >= resultFileterArry.size()) return;
    const std::string name = resultFileterArry[std::size_t(row)];
    hideRightTab();
    applyCity(name, city.cityIdNamed(name));
}

std::vector<std::string> CarInfoViewController::sectionIndexTitlesForABELTableView(Letterrail&) { return city.indexArr; }

std::string CarInfoViewController::titleString(int section) {
    // Sections follow the order of indexArr, the same list that supplies the index letters, so
    // section n has the letter at n. A section outside it gets an empty title.
    if (section < 0 || std::size_t(section) >= city.indexArr.size()) return std::string();
    return city.indexArr[std::size_t(section)];
}

}  // namespace client
