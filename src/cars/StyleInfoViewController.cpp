#include "src/cars/StyleInfoViewController.h"

#include <cstdlib>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Toast.h"
#include "src/cars/StyleInfoCell.h"
#include "src/net/CarRequest.h"
#include "src/session/CollectionData.h"
#include "src/session/LoginGate.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

double styleW() { return kit::Screen::main().width; }
double styleH() { return kit::Screen::main().height; }

}  // namespace

void StyleInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
    loadData();
}

void StyleInfoViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Car_Sryle_Info_Page");
}

void StyleInfoViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Car_Sryle_Info_Page");
}

void StyleInfoViewController::initView() {
    const double w = styleW();
    const double h = styleH();
    auto self = std::dynamic_pointer_cast<StyleInfoViewController>(shared_from_this());
    dataSource = kit::Value::array();
    setTitle(carNameStr);
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);

    containerView = std::make_shared<kit::View>(kit::Rect(0, 73, w, 90));
    containerView->backgroundColor = kit::Color::white();
    view()->addSubview(containerView);
    carImg = std::make_shared<kit::ImageView>(kit::Rect(13, 18, 70, 54));
    carImg->layer().cornerRadius = 3;
    carImg->setClipsToBounds(true);
    carImg->contentMode = kit::ContentMode::ScaleAspectFill;
    carImg->image = kit::Image::named("co_pic_default", {70, 54});
    containerView->addSubview(carImg);
    carName = std::make_shared<kit::Label>(kit::Rect(93, 14, w - 162, 40));
    carName->font = kit::Font::system(14);
    carName->textColor = colorWithHexString("#333333", 1);
    carName->numberOfLines = 0;
    carName->setText(carNameStr);
    containerView->addSubview(carName);
    auto caption = std::make_shared<kit::Label>(kit::Rect(93, 60, 40, 13));
    caption->font = kit::Font::system(13);
    caption->textColor = colorWithHexString("#999999", 1);
    caption->setText("指导价");
    containerView->addSubview(caption);
    car_org_pri = std::make_shared<kit::Label>(kit::Rect(93 + 40 + 6, 60, w - 202, 13));
    car_org_pri->font = kit::Font::system(13);
    car_org_pri->textColor = colorWithHexString("#FF3737", 1);
    car_org_pri->setText(carPriceStr);
    containerView->addSubview(car_org_pri);
    auto divider = std::make_shared<kit::View>(kit::Rect(w - 60.5, 30, 0.5, 30));
    divider->backgroundColor = colorWithHexString("#E6E6E6", 1);
    containerView->addSubview(divider);
    collectBtn = std::make_shared<kit::Button>(kit::Rect(w - 55, 20, 50, 50));
    collectBtn->setImage(kit::Image::named("car_btn_collect_unselected", {24, 24}));
    collectBtn->setImage(kit::Image::named("car_btn_collect_selected", {24, 24}), kit::ControlState::Selected);
    collectBtn->accessibilityIdentifier = "model_collect";
    collectBtn->setSelected(CollectionData::hasCollectCar(carID));
    collectBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { collectClicked(); });
    containerView->addSubview(collectBtn);

    tableView = std::make_shared<kit::TableView>(kit::Rect(0, 172, w, h - 170));
    tableView->separatorColor = colorWithHexString("#e6e6e6", 1);
    tableView->setTableFooterView(std::make_shared<kit::View>());
    tableView->registerCell("cell", [] { return std::make_shared<StyleInfoCell>(); });
    tableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    view()->addSubview(tableView);
}

void StyleInfoViewController::loadData() {
    std::weak_ptr<StyleInfoViewController> weak = std::dynamic_pointer_cast<StyleInfoViewController>(shared_from_this());
    CarRequest::getcarInfoWithOp_type(
        2, std::atoll(carID.c_str()),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->readReply(reply);
        },
        [](const kit::HttpError&) {});
}

void StyleInfoViewController::readReply(const kit::Value& reply) {
    // A server error keeps the header the opener gave.
    if (reply.get("result").get("status").intValue() < 0 && !reply.get("datas").isDict()) return;
    const kit::Value& datas = reply["datas"];
    carName->setText(datas.get("name").stringValue());
    car_org_pri->setText(datas.get("price").stringValue());
    kit::ImageLoader::shared().setImage(carImg, datas.get("image").stringValue(),
                                        kit::Image::named("co_pic_default", {70, 54}));
    if (datas.get("params").isArray()) {
        for (const kit::Value& group : datas.get("params").arr()) {
            if (group.isDict()) dataSource.push(group);
        }
    }
    tableView->reloadData();
}

std::string StyleInfoViewController::valueText(const kit::Value& value) {
    if (value.isString()) return value.str();
    if (value.isInt() || value.isReal()) return value.stringValue();
    if (value.isBool()) return value.boolValue() ? "1" : "0";
    return "-";
}

const kit::Value& StyleInfoViewController::detailsOf(int section) const {
    if (section < 0 || std::size_t(section) >= dataSource.size()) return kit::Value::null();
    return dataSource.at(std::size_t(section))["details"];
}

int StyleInfoViewController::numberOfSections(kit::TableView&) { return int(dataSource.size()); }

int StyleInfoViewController::numberOfRows(kit::TableView&, int section) {
    const kit::Value& details = detailsOf(section);
    return details.isArray() ? int(details.size()) : 0;
}

std::optional<double> StyleInfoViewController::heightForRow(kit::TableView&, const kit::IndexPath&) { return 50; }

std::optional<double> StyleInfoViewController::heightForHeader(kit::TableView&, int) { return 25; }

std::shared_ptr<kit::View> StyleInfoViewController::viewForHeader(kit::TableView&, int section) {
    const double w = styleW();
    auto head = std::make_shared<kit::View>(kit::Rect(0, 0, w, 25));
    head->backgroundColor = kit::Color::white();
    auto bar = std::make_shared<kit::View>(kit::Rect(0, 0, 4, 25));
    bar->backgroundColor = colorWithHexString("#FF8400", 1);
    head->addSubview(bar);
    auto title = std::make_shared<kit::Label>(kit::Rect(13, 0, 250, 25));
    title->font = kit::Font::system(14);
    title->textColor = colorWithHexString("#FF8400", 1);
    if (section >= 0 && std::size_t(section) < dataSource.size()) {
        title->setText(dataSource.at(std::size_t(section)).get("configName").stringValue());
    }
    head->addSubview(title);
    auto line = std::make_shared<kit::View>(kit::Rect(0, 25, w, 0.5));
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    head->addSubview(line);
    return head;
}

std::shared_ptr<kit::TableViewCell> StyleInfoViewController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<StyleInfoCell>(table.dequeueReusableCell("cell", ip));
    const kit::Value& details = detailsOf(ip.section);
    const kit::Value& row = ip.row >= 0 && std::size_t(ip.row) < details.size() ? details.at(std::size_t(ip.row))
                                                                                 : kit::Value::null();
    cell->carParameterKey->setText(valueText(row["name"]));
    cell->carParameterValue->setText(valueText(row["value"]));
    return cell;
}

void StyleInfoViewController::collectClicked() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    collect_.toggle(collectBtn, carID);
}

}  // namespace client
