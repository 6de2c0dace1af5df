/*
 * Builds the screen of one car series, fills it from the series reply and answers its taps. A
 * reply runs from loadData through readSeries to reloadList, which makes a new header and reloads
 * the rows; picking a year tab joins that path at reloadList. Rows and taps find their model
 * through shownModels and modelAt, so is_loadAll and loadIndex must be settled before a reload.
 * The same data source and delegate methods also serve the province and city tables, told apart by
 * the table's address. The compare list lives in CompareData, so its count and the rows' buttons
 * are read again when the screen reappears.
 */
#include "src/cars/CarInfoViewController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/cars/AreaCell.h"
#include "src/cars/CarInfoCell.h"
#include "src/net/CarRequest.h"
#include "src/session/CollectionData.h"
#include "src/session/CompareData.h"
#include "src/session/LoginGate.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kCompareToastSeconds = 3;
constexpr double kCompareToastAboveBottom = 55;

// Read from the screen on each call instead of being kept, so every layout uses the width at that
// moment.
double infoW() { return kit::Screen::main().width; }
double infoH() { return kit::Screen::main().height; }

// A thin grey line. It takes no touches, so a tap that lands on it is not held back from the
// buttons around it.
std::shared_ptr<kit::View> infoRule(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    line->userInteractionEnabled = false;
    return line;
}

std::shared_ptr<kit::Button> whiteButton(const kit::Rect& frame, const std::string& title) {
    auto button = std::make_shared<kit::Button>(frame);
    button->backgroundColor = kit::Color::white();
    button->setTitle(title);
    button->titleLabel()->font = kit::Font::system(14);
    button->setTitleColor(colorWithHexString("#333333", 1));
    return button;
}

// A row's compare button: greyed "已加入" once the model is in the compare list.
void showCompared(kit::Button& button, bool inList) {
    // Both branches set image, title and colour, because a reused cell's button still has the look
    // of the row it showed before.
    if (inList) {
        button.setImage(nullptr);
        button.setTitle("已加入");
        button.setTitleColor(colorWithHexString("#b2b2b2", 1));
    } else {
        button.setImage(kit::Image::named("car_ic_addtovs", {16, 16}));
        button.setTitle(" 加入对比");
        button.setTitleColor(kit::Color::rgb(51, 51, 51));
    }
}

kit::TextAttributes textStyle(double size, const char* hex) {
    kit::TextAttributes attributes;
    attributes.font = kit::Font::system(size);
    attributes.color = colorWithHexString(hex, 1);
    return attributes;
}

}  // namespace

// ---- opening and lifecycle ----

void CarInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The views must exist before any loading starts: reloadList uses carInfoTab and notCarView
    // without checking them for null.
    initView();
    loadAllData();
}

void CarInfoViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Another screen may have changed the compare list while this one was covered, so the count is
    // read afresh here, and the reload below brings each visible row's compare button up to date.
    if (compareView) compareView->setPkNumber(std::to_string(CompareData::getCompareListData().size()));
    if (carInfoTab) reloadRows();
}

void CarInfoViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Car_Info_Page");
}

void CarInfoViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Location updates are not kept running while another screen is in front. Both the manager and
    // the search bar may still be null here.
    if (locationManager) locationManager->stopUpdatingLocation();
    if (searchBar) searchBar->hidSearchBar();
}

void CarInfoViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Car_Info_Page");
}

void CarInfoViewController::initView() {
    const double w = infoW();
    const double h = infoH();
    auto self = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    setTitle("车系详情");
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);

    carInfoTab = std::make_shared<kit::TableView>(kit::Rect(0, 64, w, h - 64), kit::TableView::Style::Grouped);
    carInfoTab->backgroundColor = kit::Color::rgb(245, 245, 245);
    carInfoTab->separatorColor = kit::Color::clear();
    carInfoTab->setTableFooterView(std::make_shared<kit::View>());
    carInfoTab->rowHeight = CarInfoCell::kHeight;
    carInfoTab->registerCell("carInfoCell", [] { return std::make_shared<CarInfoCell>(); });
    carInfoTab->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    carInfoTab->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    view()->addSubview(carInfoTab);

    // Added to the table and not to the screen, so the hint scrolls with the content. This frame
    // holds only until reloadList places the view just under the header.
    notCarView = std::make_shared<NoCarView>(kit::Rect(0, 260, w, h - 315));
    notCarView->setHintText("暂无车型数据");
    carInfoTab->addSubview(notCarView);

    collectBtn = std::make_shared<kit::Button>(kit::Rect(w - 42, 20, 42, 44));
    collectBtn->setImage(kit::Image::named("car_collect_w_unselected", {20, 20}));
    collectBtn->setImage(kit::Image::named("car_collect_w_selected", {20, 20}), kit::ControlState::Selected);
    collectBtn->accessibilityIdentifier = "series_collect";
    // The first state comes from the stored collection and needs no request, but the opener must
    // have set carID before the view loads.
    collectBtn->setSelected(CollectionData::hasCollectSeriesCar(carID));
    collectBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { collectClicked(); });
    navigationView->addSubview(collectBtn);

    // Ends where the collect button begins: w - 117 + 75 = w - 42. A longer city name is cut at
    // its tail and does not run into that button.
    locationBtn = std::make_shared<kit::Button>(kit::Rect(w - 117, 20, 75, 44));
    locationBtn->setImage(kit::Image::named("car_ic_location", {12, 14}));
    locationBtn->setTitle(" 定位中");
    locationBtn->setTitleColor(kit::Color::white());
    locationBtn->titleLabel()->font = kit::Font::system(14);
    locationBtn->titleLabel()->lineBreakMode = kit::LineBreakMode::ByTruncatingTail;
    locationBtn->accessibilityIdentifier = "series_city";
    locationBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { locationBtnClicked(); });
    navigationView->addSubview(locationBtn);

    // Added after the table, so it floats above the rows; reloadRows adds extra scroll room on its
    // account.
    compareView = std::make_shared<CompareView>(kit::Rect(w - 73, h - 75, 60, 60));
    compareView->delegate = std::static_pointer_cast<PkDelegate>(self);
    view()->addSubview(compareView);

    buildPanel();
}

// ---- the series ----

void CarInfoViewController::loadData() {
    // Held weakly, so a reply that comes after the screen is gone is simply dropped and the
    // request does not keep the screen alive.
    std::weak_ptr<CarInfoViewController> weak = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    // The reply depends on _cityID, so a change of city needs another call. atoll gives 0 for a
    // carID that does not start with a number. A failed request changes nothing on the screen.
    CarRequest::getcarInfoWithOp_type(
        1, _cityID, std::atoll(carID.c_str()),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->readSeries(reply);
        },
        [](const kit::HttpError&) {});
}

void CarInfoViewController::readSeries(const kit::Value& reply) {
    // A server error brings no "datas": what the screen shows stays.
    auto read = SeriesModels::fromReply(reply);
    if (!read) return;
    // Replaces the whole series, so pointers from modelAt and references from shownModels taken
    // before this line must not be used after it.
    series = std::move(*read);
    // The reply's name and price take the place of the ones the opener passed in, which the header
    // uses until then.
    car_seriesNameStr = series->seriesName;
    car_seriesPriceStr = series->guidePrice;
    imgUrl = series->imgUrlArr.empty() ? std::string() : series->imgUrlArr.front();
    // A kept tab that this reply no longer has shows all models.
    if (!is_loadAll && !series->groupOfTab(loadIndex + 1)) is_loadAll = true;
    // Comes last because makeHeader marks the tab, and shownModels picks the rows, from the
    // is_loadAll and loadIndex settled above.
    reloadList();
}

void CarInfoViewController::reloadList() {
    // The header is built anew each time, so the picture strip goes back to its first page, and
    // imgScrollView, _lineView, yearBtn and clubBtn point to new views afterwards.
    carInfoTab->setTableHeaderView(makeHeader());
    reloadRows();
    // The hint depends on the series as a whole and not on the rows of the chosen year. It also
    // shows while there is no series yet.
    notCarView->hidden = series && !series->yearModelsArr.empty();
    // Starts at the header's height and fills what is left below it: on a screen 667 high, 667 -
    // 64 - 315 = 288. The max keeps the height from going negative on a very short screen.
    notCarView->setFrame({0, 315, infoW(), std::max(0.0, infoH() - 64 - 315)});
}

void CarInfoViewController::reloadRows() {
    // Must be read before reloadData, which can pull the offset back.
    const kit::Point at = carInfoTab->contentOffset();
    carInfoTab->reloadData();
    // Room for the last row to be scrolled clear of the floating compare button.
    carInfoTab->setContentSize({0, carInfoTab->contentSize().height + 60});
    // The reload held the offset within the rows alone; the room is back, and so is the offset.
    const double top = carInfoTab->minimumContentOffset().y;
    // std::clamp needs its lower bound to be no greater than its upper one. With few rows the
    // maximum offset can fall below the minimum, so it is raised to top.
    const double bottom = std::max(top, carInfoTab->maximumContentOffset().y);
    // Take a table 603 high, without insets, whose content is 1000: the rows alone allow an offset
    // of 397, and with the extra 60 it is 457. A list scrolled to 440 is cut to 397 by the reload
    // and put back to 440 here.
    const kit::Point kept{at.x, std::clamp(at.y, top, bottom)};
    if (kept != carInfoTab->contentOffset()) carInfoTab->setContentOffset(kept);
}

const kit::Value& CarInfoViewController::shownModels() const {
    // Before the first reply this is the null value. Callers test isArray, so it counts as no
    // rows.
    if (!series) return kit::Value::null();
    // No index asks for all models; otherwise loadIndex is the zero-based year group, one less
    // than its tab's number.
    return series->modelsFor(is_loadAll ? std::nullopt : std::optional<std::int64_t>(loadIndex));
}

// Looks the row up in the models shown at this moment. It gives nullptr when there is no series or
// the row is out of range, for example when a tap arrives after the list got shorter, and callers
// then do nothing. The pointer leads into series and lasts only until the next reply is read.
const kit::Value* CarInfoViewController::modelAt(const kit::IndexPath& ip) const {
    const kit::Value& models = shownModels();
    if (!models.isArray() || ip.row < 0 || std::size_t(ip.row) >= models.size()) return nullptr;
    return &models.at(std::size_t(ip.row));
}

// Lays the header out from top to bottom: pictures to 160, name and price to 225, the two buttons
// to 265, then the year tabs. It also works without a series, with no pictures or years and with
// the name and price the opener gave.
std::shared_ptr<kit::View> CarInfoViewController::makeHeader() {
    const double w = infoW();
    auto self = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, w, 315));
    header->backgroundColor = kit::Color::rgb(245, 245, 245);

    const std::vector<std::string> urls = series ? series->imgUrlArr : std::vector<std::string>{};
    imgScrollView = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, w, 160));
    imgScrollView->pagingEnabled = true;
    imgScrollView->showsHorizontalScrollIndicator = false;
    imgScrollView->backgroundColor = kit::Color::rgb(230, 230, 230);
    // One screen width for each picture, so paging moves by exactly one picture: three pictures at
    // width 375 make 1125.
    imgScrollView->setContentSize({w * double(urls.size()), 160});
    imgScrollView->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(
        std::static_pointer_cast<kit::TableViewDelegate>(self)));
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto picture = std::make_shared<kit::ImageView>(kit::Rect(double(i) * w, 0, w, 160));
        picture->contentMode = kit::ContentMode::ScaleAspectFill;
        picture->setClipsToBounds(true);
        picture->tag = 600 + int(i);
        picture->userInteractionEnabled = true;
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        // Each tap handler captures its own copy of the index, since the loop counter is gone by
        // the time of a tap.
        const int index = int(i);
        tap->addTarget(this, [this, index](kit::GestureRecognizer&) { showPictures(index); });
        picture->addGestureRecognizer(tap);
        kit::ImageLoader::shared().setImage(picture, urls[i], kit::Image::named("co_carInfo_default", {w, 160}));
        imgScrollView->addSubview(picture);
    }
    header->addSubview(imgScrollView);
    // Cleared first, because a single picture gets no bar. Otherwise the page methods would go on
    // moving the bar of the discarded header.
    _lineView = nullptr;
    if (urls.size() >= 2) {
        // The bar covers one picture's share of the width, in the strip's last two points: with
        // three pictures at width 375 it is 125 wide.
        _lineView = std::make_shared<kit::View>(kit::Rect(0, 158, w / double(urls.size()), 2));
        _lineView->backgroundColor = colorWithHexString("#FFCD34", 1);
        header->addSubview(_lineView);
    }

    auto info = std::make_shared<kit::View>(kit::Rect(0, 160, w, 65));
    info->backgroundColor = kit::Color::white();
    auto name = std::make_shared<kit::Label>(kit::Rect(12, 10, w, 21));
    name->font = kit::Font::boldSystem(16);
    name->textColor = colorWithHexString("#333333", 1);
    name->setText(car_seriesNameStr);
    info->addSubview(name);
    auto price = std::make_shared<kit::Label>(kit::Rect(12, 37, w, 15));
    kit::AttributedString priceText("厂商指导价：",
                                    textStyle(13, "#999999"));
    priceText.append(car_seriesPriceStr.empty() ? "暂无" : car_seriesPriceStr,
                     textStyle(13, "#ff8400"));
    price->setAttributedText(priceText);
    info->addSubview(price);
    header->addSubview(info);

    header->addSubview(infoRule({0, 224.5, w, 0.5}));
    auto params = whiteButton({0, 225, w / 2, 40}, "参数详情");
    params->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { paramsClicked(); });
    header->addSubview(params);
    fillClubButton(header);
    // Added after the club button, whose white background begins at w / 2 and would otherwise
    // cover this line.
    header->addSubview(infoRule({w / 2 + 0.25, 235, 0.5, 20}));

    yearBtn = std::make_shared<YearSelectBtn>(kit::Rect(0, 274, w, 42),
                                              series ? series->yearArr : std::vector<std::string>{});
    yearBtn->yearDelegate = std::static_pointer_cast<SelectYearDelegate>(self);
    // The first tag is the tab for all models, so year group 0 is kFirstTag + 1.
    // selectYearBtnIndex does the reverse with its index.
    yearBtn->selectTag(is_loadAll ? YearSelectBtn::kFirstTag : YearSelectBtn::kFirstTag + 1 + int(loadIndex));
    header->addSubview(yearBtn);
    header->addSubview(infoRule({0, 315.5, w, 0.5}));
    return header;
}

// Gives the club button one of three faces: a loading title before the first reply, a plain title
// when the club's status is 1, and otherwise a title with an invitation to open the club. The tap
// handler is the same for all three, and clubClicked checks the state again.
void CarInfoViewController::fillClubButton(const std::shared_ptr<kit::View>& header) {
    const double w = infoW();
    auto self = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    clubBtn = whiteButton({w / 2, 225, w / 2, 40}, "");
    clubBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { clubClicked(); });
    header->addSubview(clubBtn);
    if (!series) {
        clubBtn->setTitle("加载中...");
        return;
    }
    if (series->carClub.get("status").integerValue() == 1) {
        clubBtn->setTitle("车友会");
        return;
    }
    // The text in two colours is a label laid over the button, whose own title stays empty. The
    // label takes no touches, so taps reach the button.
    auto label = std::make_shared<kit::Label>(kit::Rect(w / 2, 225, w / 2, 40));
    label->textAlignment = kit::TextAlignment::Center;
    label->userInteractionEnabled = false;
    kit::AttributedString text("车友会", textStyle(14, "#333333"));
    text.append("(点我开通)", textStyle(13, "#999999"));
    label->setAttributedText(text);
    header->addSubview(label);
}

// ---- rows ----

std::string CarInfoViewController::rowTitle(const std::string& modelName, const std::string& seriesName) {
    // The blank is part of what is looked for, so a series "Abc" does not cut into "Abcd 2020".
    // "Abc 2020 Sport" becomes "2020 Sport".
    const std::string lead = seriesName + " ";
    // With an empty series name the lead would be a lone blank, and a model name starting with a
    // blank would lose it.
    if (seriesName.empty()) return modelName;
    // Exactly two parts: the series name and a blank once, at the start.
    const std::size_t first = modelName.find(lead);
    // Covers both a lead that is missing (npos) and one that stands later in the name.
    if (first != 0) return modelName;
    // A second occurrence leaves the name whole: "Abc 1 Abc 2" is returned unchanged.
    if (modelName.find(lead, lead.size()) != std::string::npos) return modelName;
    return modelName.substr(lead.size());
}

// The province table has one section for each index title; the other tables have a single one.
// areaTableView may be null, so it is checked before its table is compared.
int CarInfoViewController::numberOfSections(kit::TableView& table) {
    if (areaTableView && &table == areaTableView->tableView.get()) return int(city.indexArr.size());
    return 1;
}

int CarInfoViewController::numberOfRows(kit::TableView& table, int section) {
    if (&table == carInfoTab.get()) {
        // Must count the same list that modelAt reads, or cells and taps would not match the rows.
        const kit::Value& models = shownModels();
        return models.isArray() ? int(models.size()) : 0;
    }
    if (areaTableView && &table == areaTableView->tableView.get()) return city.provinceCount(section);
    if (&table == cityTable.get()) return int(cityArr.size());
    return 0;
}

std::optional<double> CarInfoViewController::heightForRow(kit::TableView& table, const kit::IndexPath&) {
    if (&table == carInfoTab.get()) return CarInfoCell::kHeight;
    return 44;
}

std::optional<std::string> CarInfoViewController::titleForHeader(kit::TableView& table, int section) {
    if (areaTableView && &table == areaTableView->tableView.get() && section >= 0 &&
        std::size_t(section) < city.indexArr.size()) {
        return city.indexArr[std::size_t(section)];
    }
    return std::nullopt;
}

std::optional<double> CarInfoViewController::heightForHeader(kit::TableView& table, int) {
    if (areaTableView && &table == areaTableView->tableView.get()) return 30;
    // Close to zero, so no visible gap opens above the rows of the car and city tables.
    return 0.01;
}

std::shared_ptr<kit::View> CarInfoViewController::viewForHeader(kit::TableView& table, int section) {
    if (!areaTableView || &table != areaTableView->tableView.get()) return nullptr;
    auto head = std::make_shared<kit::View>(kit::Rect(0, 0, infoW(), 30));
    head->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(15, 8.5, 20, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(titleForHeader(table, section).value_or(""));
    head->addSubview(label);
    return head;
}

std::shared_ptr<kit::TableViewCell> CarInfoViewController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    if (&table != carInfoTab.get()) {
        const bool provinces = areaTableView && &table == areaTableView->tableView.get();
        const std::string id = provinces ? "areaID" : "cityID";
        auto cell = std::dynamic_pointer_cast<AreaCell>(table.dequeueReusableCell(id));
        // Reuse under these identifiers may find no free cell, so one is made here. The car cell
        // below is registered in initView instead.
        if (!cell) cell = std::make_shared<AreaCell>(id);
        std::string name;
        if (provinces) {
            // Sections are counted by indexArr but read from areaArr, so the two lists must run in
            // the same order.
            const kit::Value& p = city.areaArr.at(std::size_t(ip.section))["provinces"].at(std::size_t(ip.row));
            name = p.get("name").stringValue();
        } else if (std::size_t(ip.row) < cityArr.size()) {
            name = cityArr.at(std::size_t(ip.row)).get("name").stringValue();
        }
        cell->areaLab->setText(name);
        return cell;
    }
    auto cell = std::static_pointer_cast<CarInfoCell>(table.dequeueReusableCell("carInfoCell", ip));
    cell->tableView = std::static_pointer_cast<kit::TableView>(table.shared_from_this());
    const kit::Value* model = modelAt(ip);
    if (!model) return cell;
    const kit::Value& m = *model;
    // The header already shows the series name, so the row leaves it out where rowTitle can cut it
    // cleanly.
    cell->carName->setText(rowTitle(m.get("name").stringValue(), car_seriesNameStr));
    cell->car_org_pri->setText("指导价 " + m.get("price").stringValue());
    // A dealPrice that reads as less than 1 counts as no floor price, and the row then shows a
    // text in place of a number.
    const bool floor = m.get("dealPrice").integerValue() >= 1;
    cell->carPrice->setText(floor ? m.get("dealPrice").stringValue() + "万" : "暂无底价");
    cell->carInfo->setText(m.get("brief").stringValue());
    // The id goes in as the text of its integer value, the same form onCompare uses. The two must
    // agree, or a listed model would look as if it could be added again.
    showCompared(*cell->compareBtn, CompareData::compareListDataContainsCarID(std::to_string(m.get("id").intValue())));
    // The screen holds the table and the table holds its cells, so a strong pointer in these
    // callbacks would keep the screen alive in a cycle.
    std::weak_ptr<CarInfoViewController> weak = std::dynamic_pointer_cast<CarInfoViewController>(shared_from_this());
    // The callbacks pass on a position and not a model; each handler looks the model up again when
    // the tap comes.
    cell->onCompareButtonClick = [weak](const kit::IndexPath& at, kit::Button& button) {
        if (auto self = weak.lock()) self->onCompare(at, button);
    };
    cell->onPriceButtonClick = [weak](const kit::IndexPath& at) {
        if (auto self = weak.lock()) self->onPrice(at);
    };
    cell->onAskButtonClick = [weak](const kit::IndexPath& at) {
        if (auto self = weak.lock()) self->onAsk(at);
    };
    return cell;
}

void CarInfoViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, false);
    if (areaTableView && &table == areaTableView->tableView.get()) {
        // Filled before the city table reloads, since its row count and names come from cityArr.
        cityArr = city.citiesOf(ip.section, ip.row);
        showRightTab2();
        cityTable->reloadData();
        return;
    }
    if (&table == cityTable.get()) {
        if (std::size_t(ip.row) >= cityArr.size()) return;
        const kit::Value& c = cityArr.at(std::size_t(ip.row));
        // A chosen city closes the panel first; applyCity then puts the city to use.
        hideRightTab();
        applyCity(c.get("name").stringValue(), c.get("id").intValue());
        return;
    }
    const kit::Value* model = modelAt(ip);
    if (!model) return;
    if (auto nav = navigationController()) {
        const kit::Value& m = *model;
        ScreenRouter::push(*nav, "carModelParams", m.get("name").stringValue(),
                           kit::Value{{"modelId", m.get("id").stringValue()},
                                      {"modelName", m.get("name").stringValue()},
                                      {"guidePrice", m.get("price").stringValue()}});
    }
}

void CarInfoViewController::onCompare(const kit::IndexPath& ip, kit::Button& button) {
    const kit::Value* model = modelAt(ip);
    if (!model) return;
    // A model already listed is left alone, so this path never adds the same id twice.
    if (CompareData::compareListDataContainsCarID(std::to_string(model->get("id").intValue()))) return;
    kit::Value list = CompareData::getCompareListData();
    // Checked before the button changes, so a full list leaves the row's button as it was. The
    // toast text spells out the number 5, so a new kMaxModels needs a new text as well.
    if (list.size() >= std::size_t(CompareData::kMaxModels)) {
        kit::Toast::show("最多同时对比5个车型", kCompareToastSeconds, kCompareToastAboveBottom);
        return;
    }
    // The tapped button is changed directly, which spares a reload of the rows.
    showCompared(button, true);
    list.push(*model);
    CompareData::writeCompareListData(list);
    // Counted from the stored list after the write, so the number shown is what was really kept.
    compareView->setPkNumber(std::to_string(CompareData::getCompareListData().size()));
}

void CarInfoViewController::onPrice(const kit::IndexPath& ip) {
    const kit::Value* model = modelAt(ip);
    if (!model) return;
    // The cost screen works out the guide and floor prices from the row itself.
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "landedCost", "询底价", kit::Value{{"carDic", *model}, {"seriesName", car_seriesNameStr}});
    }
}

void CarInfoViewController::onAsk(const kit::IndexPath& ip) {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (!series) return;
    const kit::Value* model = modelAt(ip);
    if (!model) return;
    // Logged after the checks, so it counts only taps that got past the login gate and found a
    // model.
    kit::Analytics::event("Forum_WritePost", "CarInfo_Ask");
    kit::Value m = *model;
    m["type"] = "2";
    // The records in the screen's lists keep the mark, so a compare-list
    // entry made from them later carries it too.
    for (kit::Value& other : series->allYearModelsArr.arr()) {
        if (other["id"] == m["id"]) other["type"] = "2";
    }
    // The year groups are marked too, again matched by id, so the mark does not depend on the tab
    // in which the row was tapped.
    for (kit::Value& group : series->yearModelsArr) {
        for (kit::Value& other : group.arr()) {
            if (other["id"] == m["id"]) other["type"] = "2";
        }
    }
    kit::Value data{{"carChooseData", m}};
    // The post is tied to the club only when the club is open; otherwise the compose screen gets
    // no tagID.
    if (series->carClub.get("status").integerValue() == 1) data["tagID"] = series->carClub.get("ptid").integerValue();
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "postCompose", "发帖", data);
}

// ---- the header's buttons ----

void CarInfoViewController::collectClicked() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    // The callback given to collect_ in the header stores or removes the series id in
    // CollectionData, so this method writes nothing itself.
    collect_.toggle(collectBtn, carID);
}

void CarInfoViewController::paramsClicked() {
    // Covers both the time before the first reply and a series without models; neither has
    // anything to compare.
    if (!series || series->yearModelsArr.empty()) {
        kit::ProgressHUD::showErrorWithStatus("暂无车型参数");
        return;
    }
    // All models of the series, which the table asks for by the series id.
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "compareTable", "参数详情",
                           kit::Value{{"compareType", 0}, {"carSeriesID", carID}, {"carSeriesName", car_seriesNameStr}});
    }
}

void CarInfoViewController::clubClicked() {
    // Logged before the checks, so taps during loading or without a login are counted too.
    kit::Analytics::event("CarInfo_carClub_Clicked");
    // Before the first reply there is no club to open.
    if (!series) return;
    const kit::Value& club = series->carClub;
    auto nav = navigationController();
    // Open exactly when the status reads as 1, as the zones' club panel files it.
    if (club.get("status").integerValue() == 1) {
        if (nav) {
            ScreenRouter::push(*nav, "carPlate", club.get("name").stringValue(),
                               kit::Value{{"tagID", club.get("ptid").integerValue()},
                                          {"platename", club.get("name").stringValue()},
                                          {"carSeriesID", club.get("id").integerValue()}});
        }
        return;
    }
    // The login gate guards only the way to opening a club. The page of an open club was pushed
    // above without it.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (nav) {
        ScreenRouter::push(*nav, "plateCheer", club.get("name").stringValue(),
                           kit::Value{{"carId", club.get("id").integerValue()},
                                      {"max", club.get("max").integerValue()},
                                      {"model", club}});
    }
}

void CarInfoViewController::showPictures(int index) {
    kit::Analytics::event("CarInfo_ImageShow_Click");
    if (!series || series->imgUrlArr.empty() || !imgScrollView) return;
    const std::vector<std::string>& urls = series->imgUrlArr;
    // Each picture flies back to the strip, where it is shown.
    const std::vector<kit::Rect> origins(urls.size(), imgScrollView->frameInWindow());
    auto viewer = DisplayImageView::initWithImages(urls, origins, urls, index);
    if (!viewer) return;
    // Held weakly, so closing the viewer after the screen is gone does nothing.
    auto weak = weakSelf<CarInfoViewController>(this);
    viewer->onHide = [weak](int page) {
        if (auto self = weak.lock()) self->showStripPage(page);
    };
}

void CarInfoViewController::showStripPage(int page) {
    const double w = infoW();
    // A zero width would end up as a divisor below.
    if (!imgScrollView || w <= 0) return;
    imgScrollView->setContentOffset({w * page, 0}, false);
    if (!_lineView) return;
    const double bar = _lineView->frame().size().width;
    // The bar goes by the offset the strip really took, not by the page asked for. At width 375,
    // page 2 gives offset 750, and a bar 125 wide lands at x 250.
    _lineView->setFrame({bar * std::floor(std::floor(imgScrollView->contentOffset().x) / w), 158, bar, 2});
}

void CarInfoViewController::scrollViewDidEndDecelerating(kit::ScrollView& scroll) {
    // Only the picture strip matters here, and only when it has a bar, which takes two pictures or
    // more.
    if (&scroll != imgScrollView.get() || !_lineView) return;
    const double w = infoW();
    // The offset loses its fraction before the division, and the result is rounded down: at width
    // 375, an offset of 750.3 is page 2.
    const double page = std::floor(std::floor(scroll.contentOffset().x) / w);
    // The animation holds its own pointer to this bar, so a header rebuilt meanwhile does not make
    // it move the new one.
    auto line = _lineView;
    const double bar = line->frame().size().width;
    kit::View::animate(0.35, [line, bar, page] { line->setFrame({bar * page, 158, bar, 2}); });
}

// ---- delegates ----

void CarInfoViewController::selectYearBtnIndex(int index, kit::Button&) {
    // Index 0 is the tab for all models and leaves loadIndex as it was. Index 1 is the first year
    // and becomes group 0.
    if (index <= 0) {
        is_loadAll = true;
    } else {
        is_loadAll = false;
        loadIndex = index - 1;
    }
    // The rows come from the series already held, so changing the tab sends no request.
    reloadList();
}

void CarInfoViewController::toPkSelctPage() {
    auto nav = navigationController();
    if (!nav) return;
    auto screen = ScreenRouter::push(*nav, "compareList", "对比车型列表", kit::Value::dict());
    // Only a pushed screen that implements CompareListOpening is given this one as its delegate;
    // for any other result, null included, the cast yields null and nothing is set.
    if (auto opening = std::dynamic_pointer_cast<CompareListOpening>(screen)) {
        opening->setDelegate(std::dynamic_pointer_cast<popCarIdDelegate>(shared_from_this()));
    }
}

void CarInfoViewController::updateCarInfoTabel() {
    // The reload runs cellForRow again, which reads each row's compare state afresh. Before the
    // table is built there is nothing to refresh.
    if (carInfoTab) reloadRows();
}

}  // namespace client
