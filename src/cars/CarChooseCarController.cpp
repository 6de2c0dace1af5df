/*
 * Loads the models of one series, lists them by year and sends the user's pick back through
 * CarChoiceRouting. The reply fills two parallel lists, yearArr for the headers and carStyleData
 * for the rows, and the table methods read both by section index. A tap on the series bar or a row
 * ends in popWithType, except that a compare-list row goes through popCarCompareData. The style,
 * series name and series id have to be set before the view loads, since viewDidLoad already uses
 * the name for the bar and the id for the request.
 */
#include "src/cars/CarChooseCarController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarChoiceRouting.h"
#include "src/cars/CarChooseInfoCell.h"
#include "src/cars/SelectCarCell.h"
#include "src/net/CarRequest.h"
#include "src/session/CompareData.h"
#include "src/ui/ColorExtensions.h"

namespace client {

void CarChooseCarController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车型选择");
    const auto& screen = kit::Screen::main();
    auto self = std::dynamic_pointer_cast<CarChooseCarController>(shared_from_this());
    buildSeriesBar();

    // The table starts where the series bar ends and takes the rest of the screen height, so a
    // change to kSeriesBarHeight moves both.
    const double top = kNavigationHeight + kSeriesBarHeight;
    rightTab = std::make_shared<kit::TableView>(kit::Rect(0, top, screen.width, screen.height - top));
    rightTab->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTab->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTab->registerCell("right_cell", [] { return std::make_shared<CarChooseInfoCell>(); });
    rightTab->sectionFooterHeight = 0;
    rightTab->delaysContentTouches = false;
    rightTab->setTableFooterView(std::make_shared<kit::View>());
    rightTab->backgroundColor = kit::Color::rgb(245, 245, 245);
    rightTab->separatorColor = colorWithHexString("#e6e6e6", 1);
    view()->addSubview(rightTab);

    activityView = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    activityView->color = kit::Color::gray(0.5);
    activityView->sizeToFit();
    activityView->setCenter({screen.width / 2, screen.height / 2});
    view()->addSubview(activityView);

    // Comes last because loadModels starts the activity indicator and its reply reloads the table;
    // both have to exist by then.
    loadModels();
}

void CarChooseCarController::buildSeriesBar() {
    const double w = kit::Screen::main().width;
    seriesBar = std::make_shared<kit::View>(kit::Rect(0, kNavigationHeight, w, kSeriesBarHeight));
    seriesBar->backgroundColor = kit::Color::white();
    seriesLabel = std::make_shared<kit::Label>(kit::Rect(16, 0, w - 16, kSeriesBarHeight));
    seriesLabel->font = kit::Font::system(15);
    seriesLabel->textColor = kit::Color::black();
    seriesLabel->setText("车系：" + titleString);
    seriesBar->addSubview(seriesLabel);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    // The controller owns the bar and the bar owns the recogniser, so a strong pointer in this
    // callback would form a cycle and keep the screen alive for good.
    std::weak_ptr<CarChooseCarController> weak = std::static_pointer_cast<CarChooseCarController>(shared_from_this());
    tap->addTarget(seriesBar.get(), [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->seriesChoose();
    });
    seriesBar->addGestureRecognizer(tap);
    view()->addSubview(seriesBar);
}

void CarChooseCarController::loadModels() {
    activityView->startAnimating();
    // Held weakly so that a reply arriving after the user has left the screen is dropped instead
    // of touching its views.
    std::weak_ptr<CarChooseCarController> weak = std::static_pointer_cast<CarChooseCarController>(shared_from_this());
    CarRequest::getcarInfoWithOp_type(
        1, kit::leadingInteger(seriesID),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->showModels(reply["datas"]["yearOfModels"]);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->activityView->stopAnimating();
        });
}

void CarChooseCarController::showModels(const kit::Value& groups) {
    activityView->stopAnimating();
    // A reply without a group array leaves the lists as they are; the table is still reloaded and
    // the indicator is already stopped.
    if (groups.isArray()) {
        for (const kit::Value& group : groups.arr()) {
            // A year without models has no rows; one without its year text
            // still lists its models, under an empty header, so every header
            // stays over its own models.
            if (!group.get("models").isArray()) continue;
            // Both lists grow in the same pass, which keeps their indexes equal. Groups of 2016
            // with two models, 2017 without a model array and 2018 with one model give the headers
            // 2016 and 2018 over two rows and one row. Entries are appended without clearing, so
            // this counts on running once per screen.
            yearArr.push_back(group.get("yearOfModel").stringValue());
            carStyleData.push(group["models"]);
        }
    }
    rightTab->reloadData();
}

// Returns nullptr for a section or row outside the loaded data. The pointer leads into
// carStyleData itself, so use it at once and do not keep it across a change to that list.
const kit::Value* CarChooseCarController::modelAt(const kit::IndexPath& ip) const {
    if (ip.section < 0 || std::size_t(ip.section) >= carStyleData.size()) return nullptr;
    const kit::Value& group = carStyleData.at(std::size_t(ip.section));
    if (ip.row < 0 || std::size_t(ip.row) >= group.size()) return nullptr;
    return &group.at(std::size_t(ip.row));
}

void CarChooseCarController::seriesChoose() {
    // The compare list takes whole models only, so the series bar does nothing in that style.
    if (chooseStyle == CarChooseStyle::compareList) return;
    popWithType(CarChoiceRouting::seriesType, titleString, seriesID);
}

bool CarChooseCarController::popWithType(int type, const std::string& name, const std::string& carID) {
    auto nav = navigationController();
    return nav && CarChoiceRouting::popWithType(*nav, chooseStyle, type, name, carID);
}

bool CarChooseCarController::popCarCompareData(const kit::Value& model, const std::string& carID) {
    // The duplicate test comes before the hand-over, so a refused model leaves the user on this
    // screen to pick another.
    if (CompareData::compareListDataContainsCarID(carID)) {
        kit::ProgressHUD::showErrorWithStatus(kAlreadyCompared);
        return false;
    }
    auto nav = navigationController();
    // Passes the whole model instead of a type, name and id record. It calls handOver directly
    // because CarChoiceRouting::popWithType turns this style away. False also means that no screen
    // on the stack receives it.
    return nav && CarChoiceRouting::handOver(*nav, chooseStyle, model);
}

// Counts yearArr while the rows come from carStyleData; this holds because showModels adds to both
// together. An empty model array still makes a section, with a header and no rows.
int CarChooseCarController::numberOfSections(kit::TableView&) { return int(yearArr.size()); }

int CarChooseCarController::numberOfRows(kit::TableView&, int section) {
    if (section < 0 || std::size_t(section) >= carStyleData.size()) return 0;
    return int(carStyleData.at(std::size_t(section)).size());
}

std::shared_ptr<kit::TableViewCell> CarChooseCarController::cellForRow(kit::TableView& table,
                                                                       const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CarChooseInfoCell>(table.dequeueReusableCell("right_cell", ip));
    if (const kit::Value* model = modelAt(ip)) {
        // The name is shortened against the series name for display only; didSelectRow hands on
        // the full name from the model.
        cell->carName->setText(SelectCarCell::shortName(model->get("name").stringValue(), titleString));
        cell->carInfo->setText(model->get("brief").stringValue());
        cell->carPrice->setText(model->get("price").stringValue());
        // This list shows no text in the fourth label, so it is blanked each time a model fills
        // the cell.
        cell->car_org_pri->setText("");
    }
    return cell;
}

std::optional<double> CarChooseCarController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return CarChooseInfoCell::kRowHeight;
}

std::optional<double> CarChooseCarController::heightForHeader(kit::TableView&, int) { return kSectionHeaderHeight; }

std::optional<double> CarChooseCarController::heightForFooter(kit::TableView&, int) { return 0; }

std::shared_ptr<kit::View> CarChooseCarController::viewForHeader(kit::TableView&, int section) {
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, w, kSectionHeaderHeight));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(10, 0, w - 10, kSectionHeaderHeight));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->backgroundColor = kit::Color::clear();
    label->textAlignment = kit::TextAlignment::Left;
    // The header view is built for any section number, and its label stays empty when the number
    // lies outside yearArr.
    if (section >= 0 && std::size_t(section) < yearArr.size()) label->setText(yearArr[std::size_t(section)]);
    header->addSubview(label);
    return header;
}

void CarChooseCarController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    const kit::Value* model = modelAt(ip);
    if (!model) return;
    // Read as text whatever the style, since both the compare-list test and the choice record take
    // the id as a string.
    const std::string carID = model->get("id").stringValue();
    if (chooseStyle == CarChooseStyle::compareList) {
        popCarCompareData(*model, carID);
        return;
    }
    popWithType(CarChoiceRouting::modelType, model->get("name").stringValue(), carID);
}

}  // namespace client
