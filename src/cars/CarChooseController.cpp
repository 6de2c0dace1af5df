#include "src/cars/CarChooseController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarChooseSeriesController.h"
#include "src/session/LoginGate.h"
#include "src/ui/BrandCarCell.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void CarChooseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车型选择");
    indexArr.clear();
    const auto& screen = kit::Screen::main();
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    buildEntrance();

    const double top = kNavigationHeight + kEntranceHeight;
    carTableView = std::make_shared<Letterrail>(kit::Rect(0, top, screen.width, screen.height - top));
    carTableView->tableView->registerCell("car_cell", [] { return std::make_shared<BrandCarCell>(); });
    carTableView->setDelegate(std::dynamic_pointer_cast<LetterrailDelegate>(shared_from_this()));
    view()->addSubview(carTableView);
    loadData();
}

void CarChooseController::buildEntrance() {
    const double w = kit::Screen::main().width;
    entranceView = std::make_shared<kit::View>(kit::Rect(0, kNavigationHeight, w, kEntranceHeight));
    entranceView->backgroundColor = kit::Color::white();
    auto icon = std::make_shared<kit::ImageView>(kit::Rect(13, 15, 22, 19.5));
    icon->image = kit::Image::named("us_collection_normal", {22, 19.5});
    entranceView->addSubview(icon);
    auto label = std::make_shared<kit::Label>(kit::Rect(50, 0, 80, kEntranceHeight));
    label->font = kit::Font::system(14);
    label->textColor = kit::Color::black();
    label->setText("我的收藏");
    entranceView->addSubview(label);
    auto arrow = std::make_shared<kit::ImageView>(kit::Rect(w - 19, 20, 6, 10));
    arrow->image = kit::Image::named("ra_lastday_entrance", {6, 10});
    entranceView->addSubview(arrow);

    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    std::weak_ptr<CarChooseController> weak = std::static_pointer_cast<CarChooseController>(shared_from_this());
    tap->addTarget(entranceView.get(), [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->openCollection();
    });
    entranceView->addGestureRecognizer(tap);
    view()->addSubview(entranceView);
}

void CarChooseController::openCollection() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carChooseCollect", "我的收藏", kit::Value{{"chooseStyle", chooseStyle}});
    }
}

void CarChooseController::loadData() {
    if (!carList_) {
        carList_ = std::make_shared<CarListCache>();
        std::weak_ptr<CarChooseController> weak = std::static_pointer_cast<CarChooseController>(shared_from_this());
        carList_->onLoaded = [weak](const CarBrandSections& sections) {
            if (auto self = weak.lock()) self->showBrands(sections);
        };
        carList_->onFailed = [weak] {
            if (auto self = weak.lock()) self->showNoNetwork();
        };
    }
    carList_->loadData();
}

void CarChooseController::showBrands(const CarBrandSections& sections) {
    carBrandListArr = sections.carBrandListArr;
    indexArr = sections.indexArr;
    if (noDataView) noDataView->hidden = true;
    carTableView->reloadData();
}

void CarChooseController::showNoNetwork() {
    if (!noDataView) {
        const auto& screen = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64 - 49}, carTableView,
                                               "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        std::weak_ptr<CarChooseController> weak = std::static_pointer_cast<CarChooseController>(shared_from_this());
        tap->addTarget(noDataView.get(), [weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->loadData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->clickToRefresh();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = false;
    noDataView->hidden = false;
}

const kit::Value* CarChooseController::brandAt(const kit::IndexPath& ip) const {
    if (ip.section < 0 || std::size_t(ip.section) >= carBrandListArr.size()) return nullptr;
    const kit::Value& group = carBrandListArr.at(std::size_t(ip.section));
    if (!group.isArray() || ip.row < 0 || std::size_t(ip.row) >= group.size()) return nullptr;
    return &group.at(std::size_t(ip.row));
}

std::vector<std::string> CarChooseController::sectionIndexTitlesForABELTableView(Letterrail&) { return indexArr; }

std::string CarChooseController::titleString(int section) {
    return section >= 0 && std::size_t(section) < indexArr.size() ? indexArr[std::size_t(section)] : "";
}

int CarChooseController::numberOfSections(kit::TableView&) { return int(carBrandListArr.size()); }

int CarChooseController::numberOfRows(kit::TableView&, int section) {
    if (section < 0 || std::size_t(section) >= carBrandListArr.size()) return 0;
    const kit::Value& group = carBrandListArr.at(std::size_t(section));
    return group.isArray() ? int(group.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarChooseController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<BrandCarCell>(table.dequeueReusableCell("car_cell", ip));
    if (const kit::Value* brand = brandAt(ip)) {
        kit::ImageLoader::shared().setImage(cell->carLogoImg, (*brand)["icon"].stringValue(),
                                            kit::Image::named("co_pic_default", {40, 40}));
        cell->carName->setText((*brand)["name"].stringValue());
    }
    return cell;
}

std::optional<std::string> CarChooseController::titleForHeader(kit::TableView&, int section) {
    return titleString(section);
}

std::optional<double> CarChooseController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return BrandCarCell::kRowHeight;
}

std::optional<double> CarChooseController::heightForHeader(kit::TableView&, int) { return kSectionHeaderHeight; }

std::shared_ptr<kit::View> CarChooseController::viewForHeader(kit::TableView&, int section) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, kit::Screen::main().width, kSectionHeaderHeight));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(15, 8.5, 20, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(titleString(section));
    header->addSubview(label);
    return header;
}

void CarChooseController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    const kit::Value* brand = brandAt(ip);
    auto nav = navigationController();
    if (!brand || !nav) return;
    auto next = std::make_shared<CarChooseSeriesController>();
    next->setChooseStyle(chooseStyle);
    next->setBrandID((*brand)["id"].stringValue());
    nav->pushViewController(next, true);
}

}  // namespace client
