/*
 * Runs two tables from one controller, told apart by address: the paged list of series, and a
 * panel that slides in from the right with one series' models. Each load carries a serial number,
 * and its reply either updates dataSource and reloads the list or shows the failure view. A card's
 * lower button copies that series' groups into carStyleData and opens the panel; the mask, the
 * close button, a drag, scrolling the list or a "HideView" notification closes it. The rest of the
 * card and the panel's rows push further screens.
 */
#include "src/cars/FilterViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Image.h"
#include "src/cars/SelectCarCell.h"
#include "src/net/CarRequest.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {
namespace {

constexpr const char* kTitle = "筛选结果";

}  // namespace

void FilterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    auto self = std::static_pointer_cast<FilterViewController>(shared_from_this());
    // The centre of the open panel: it starts at 0.25w and is 0.75w wide, so 0.25w + 0.375w =
    // 0.625w. For a width of 400 that is 250. The drag code measures against it.
    rightCenter = 0.625 * w;

    closeBtn = std::make_shared<kit::Button>();
    closeBtn->setFrame({w - 53, 20, 53, 44});
    closeBtn->setTitle("关闭");
    closeBtn->titleLabel()->font = kit::Font::system(14);
    closeBtn->hidden = true;
    closeBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { hideRightTab(); });
    navigationView->addSubview(closeBtn);

    tableView = std::make_shared<kit::TableView>(kit::Rect(0, kNavigationHeight, w, h - kNavigationHeight),
                                                 kit::TableView::Style::Grouped);
    tableView->backgroundColor = kit::Color::rgb(245, 245, 245);
    tableView->separatorStyle = kit::TableView::SeparatorStyle::None;
    tableView->setTableFooterView(std::make_shared<kit::View>());
    tableView->delaysContentTouches = false;
    tableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    tableView->registerCell("cell", [] { return std::make_shared<FilterTableViewCell>(kit::TableViewCellStyle::Default, "cell"); });
    view()->addSubview(tableView);
    header = TugloadHeader::headerWithRefreshingTarget<TugloadStateHeader>(self, &FilterViewController::upLoadData,
                                                                          "carFilterResults");
    tableView->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &FilterViewController::loadMoreData);
    tableView->setRefreshFooter(footer);

    // Added between the list and the panel, so it dims the first and leaves the second bright.
    maskView = std::make_shared<kit::View>(kit::Rect(0, kNavigationHeight, w, h - kNavigationHeight));
    maskView->backgroundColor = kit::Color::rgb(0, 0, 0, 0.4);
    maskView->alpha = 0;
    auto maskTap = std::make_shared<kit::TapGestureRecognizer>();
    maskTap->addTarget(self, [this](kit::GestureRecognizer&) { hideRightTab(); });
    maskView->addGestureRecognizer(maskTap);
    view()->addSubview(maskView);

    // Starting at x = w puts the panel just past the right edge, the position that panelOpen()
    // reads as closed.
    rightTab = std::make_shared<kit::TableView>(kit::Rect(w, kNavigationHeight, 0.75 * w, h - kNavigationHeight));
    rightTab->backgroundColor = kit::Color::rgb(245, 245, 245);
    rightTab->setTableFooterView(std::make_shared<kit::View>());
    rightTab->delaysContentTouches = false;
    rightTab->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTab->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTab->registerCell("right_cell",
                           [] { return std::make_shared<SelectCarCell>(kit::TableViewCellStyle::Default, "right_cell"); });
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    pan->addTarget(self, [this](kit::GestureRecognizer& g) {
        auto& p = static_cast<kit::PanGestureRecognizer&>(g);
        // The recognizer gives the total since the drag began, while panRightTab wants the step
        // since the last call. Totals of 10, 25 and 40 become steps of 10, 15 and 15. The end of a
        // drag sets the stored total back to 0 for the next one.
        panRightTab(g.state(), p.translationInView().x - lastPanX_);
        lastPanX_ = g.state() == kit::GestureRecognizer::State::Ended ? 0 : p.translationInView().x;
    });
    rightTab->addGestureRecognizer(pan);
    view()->addSubview(rightTab);

    // The observer's block holds a weak pointer, so the token kept in this object doesn't keep the
    // object itself alive.
    std::weak_ptr<FilterViewController> weak = self;
    hideObservation_ = kit::NotificationCenter::defaultCenter().addObserver("HideView", [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->hideRightTab();
    });
    // Comes last because it starts the first load, whose handlers use the list, header and footer
    // made above.
    header->beginRefreshing();
}

void FilterViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The name must match the one in viewDidDisappear, so that the page's begin and end form a
    // pair.
    kit::Analytics::pageBegin("Car_Filter_Page");
}

void FilterViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Car_Filter_Page");
}

void FilterViewController::upLoadData() {
    page = 1;
    loadData();
}

// The page is raised before the request goes out; failed() takes the step back if the request
// doesn't succeed.
void FilterViewController::loadMoreData() {
    page += 1;
    loadData();
}

// Each request takes a new serial, and a reply bearing an older one is dropped, whether it
// succeeded or failed. Say page 3 goes out with serial 5 and a pull-down then asks for page 1 with
// serial 6: page 3's reply finds 5 != 6 and neither appends rows nor changes the page. The page
// asked for is captured by value because the member may have moved on by then.
void FilterViewController::loadData() {
    const std::uint64_t serial = ++requestSerial_;
    const std::int64_t requested = page;
    std::weak_ptr<FilterViewController> weak = std::static_pointer_cast<FilterViewController>(shared_from_this());
    CarRequest::conditionSelectCarWithOp_type(
        3, minPrice, maxPrice, condsArr, requested,
        [weak, serial, requested](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s || serial != s->requestSerial_) return;
            s->loaded(requested, reply);
        },
        [weak, serial, requested](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s || serial != s->requestSerial_) return;
            s->failed(requested);
        });
}

void FilterViewController::loaded(std::int64_t requestPage, const kit::Value& reply) {
    // A refused reply (-1, -2 and the like) is a failure, not an empty last page.
    if (reply.get("result").get("status").intValue() != 1) {
        failed(requestPage);
        return;
    }
    if (noDataView) noDataView->hidden = true;
    // The first page replaces the list and later pages append to it. The old rows are cleared
    // here, not when the request starts, so they stay on screen during a refresh and survive a
    // failed one. The footer is reset because an earlier run may have marked the end of the data.
    if (requestPage == 1) {
        header->endRefreshing();
        dataSource = kit::Value::array();
        footer->resetNoMoreData();
    }
    const kit::Value& datas = reply["datas"];
    // Counts the entries really added, not the array's length. A page with no usable entry, or
    // with no array at all, marks the end and leaves the rows loaded so far.
    std::size_t added = 0;
    if (datas.isArray()) {
        for (const auto& s : datas.arr()) {
            if (!s.isDict()) continue;
            dataSource.push(s);
            ++added;
        }
    }
    if (added > 0) {
        footer->endRefreshing();
    } else {
        footer->endRefreshingWithNoMoreData();
    }
    tableView->reloadData();
}

// Either the header or the footer may have started the load, so both are stopped.
void FilterViewController::failed(std::int64_t requestPage) {
    footer->endRefreshing();
    header->endRefreshing();
    // The page that failed is asked again by the next pull-up.
    if (requestPage > 1 && page == requestPage) page = requestPage - 1;
    // Built at the first failure and then reused; loaded() just hides it. A tap starts over from
    // page 1, whichever page failed.
    if (!noDataView) {
        const double w = kit::Screen::main().width, h = kit::Screen::main().height;
        noDataView = NoDataView::initWithFrame({0, kNavigationHeight, w, h - kNavigationHeight}, view(), "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        tap->addTarget(std::static_pointer_cast<FilterViewController>(shared_from_this()),
                       [this](kit::GestureRecognizer&) { upLoadData(); });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->clickToRefresh();
    noDataView->freshLabel->hidden = false;
    noDataView->hidden = false;
}

// The state is read from the panel's frame, with no separate flag to keep in step, so a panel
// dragged partly out still counts as open. The null test covers calls made before viewDidLoad.
bool FilterViewController::panelOpen() const { return rightTab && rightTab->frame().x < kit::Screen::main().width; }

// Also serves to snap the panel back after a short drag, so it must work from any position,
// including the open one.
void FilterViewController::showRightTab() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    kit::View::animate(0.3, [this] { maskView->alpha = 1; });
    closeBtn->hidden = false;
    kit::View::animate(0.35, [this, w, h] { rightTab->setFrame({0.25 * w, kNavigationHeight, 0.75 * w, h - kNavigationHeight}); });
}

// Puts back the title that toSelectCar replaced with the series name. carStyleData is kept, so the
// panel still has its rows while it slides out.
void FilterViewController::hideRightTab() {
    if (!rightTab) return;
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    kit::View::animate(0.3, [this] { maskView->alpha = 0; });
    closeBtn->hidden = true;
    setTitle(kTitle);
    kit::View::animate(0.35, [this, w, h] { rightTab->setFrame({w, kNavigationHeight, 0.75 * w, h - kNavigationHeight}); });
}

// On release the panel closes if its centre lies at least 80 points right of the open position,
// and otherwise springs back. For a width of 400 the open centre is 250, so 330 closes and 329
// reopens.
void FilterViewController::panRightTab(kit::GestureRecognizer::State state, double translationX) {
    const double c = rightTab->center().x;
    if (state == kit::GestureRecognizer::State::Ended || state == kit::GestureRecognizer::State::Cancelled) {
        if (rightCenter + 80 <= translationX + c) {
            hideRightTab();
        } else {
            showRightTab();
        }
        return;
    }
    // A step that would carry the panel left of its open position sets it to that position, so it
    // can't be pulled away from the right edge.
    if (rightCenter > translationX + c) {
        showRightTab();
    } else {
        rightTab->setCenter({translationX + c, rightTab->center().y});
    }
}

// Lets a drag begin when it is more horizontal than vertical, which leaves vertical ones to the
// table's scrolling. A movement of (12, 5) begins, (5, 12) and an even (10, 10) do not, and no
// movement at all is let through. Recognizers other than pans are not restricted.
bool FilterViewController::shouldBegin(kit::GestureRecognizer& g) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&g);
    if (!pan) return true;
    const auto v = pan->velocityInView();
    const auto t = pan->translationInView();
    // Before any movement the velocity tells the direction the finger takes.
    const double dx = t.x != 0 || t.y != 0 ? t.x : v.x, dy = t.x != 0 || t.y != 0 ? t.y : v.y;
    return std::abs(dx) > std::abs(dy) || (dx == 0 && dy == 0);
}

// In the list each series is a section of one row, which lets the section header act as the gap
// between cards. In the panel each section is one group of models.
int FilterViewController::numberOfSections(kit::TableView& t) {
    if (&t == tableView.get()) return int(dataSource.size());
    return int(carStyleData.size());
}

int FilterViewController::numberOfRows(kit::TableView& t, int section) {
    if (&t == tableView.get()) return 1;
    return int(carStyleData.at(std::size_t(section)).get("models").size());
}

std::shared_ptr<kit::TableViewCell> FilterViewController::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    if (&t == tableView.get()) {
        auto cell = std::static_pointer_cast<FilterTableViewCell>(t.dequeueReusableCell("cell", ip));
        const kit::Value& s = dataSource.at(std::size_t(ip.section));
        // Set again on each dequeue, since the cell may be new. The cell keeps it weakly, so
        // controller and cell don't hold each other.
        cell->delegate = std::static_pointer_cast<FilterViewController>(shared_from_this());
        kit::ImageLoader::shared().setImage(cell->carImgView, s.get("image").stringValue(),
                                            kit::Image::named("co_pic_default", {70, 54}));
        cell->carLab->setText(s.get("series").stringValue());
        cell->priceLab->setText(s.get("priceRange").stringValue());
        cell->numCarLab->setText("共" + std::to_string(s.get("carModelsNum").intValue()) + "款车型符合要求 >");
        return cell;
    }
    auto cell = std::static_pointer_cast<SelectCarCell>(t.dequeueReusableCell("right_cell", ip));
    const kit::Value& m = carStyleData.at(std::size_t(ip.section))["models"].at(std::size_t(ip.row));
    // The short name depends on titleStr, so that must be set before the panel is reloaded.
    cell->car_type->setText(SelectCarCell::shortName(m.get("name").stringValue(), titleStr));
    cell->car_type_des->setText(m.get("brief").stringValue());
    cell->car_price->setText(m.get("price").stringValue());
    return cell;
}

std::optional<double> FilterViewController::heightForRow(kit::TableView& t, const kit::IndexPath&) {
    // 120 is the card's 90-point upper part plus its 30-point strip; a change here has to go with
    // the frames in FilterTableViewCell.
    return &t == tableView.get() ? 120 : 60;
}

std::optional<double> FilterViewController::heightForHeader(kit::TableView& t, int) {
    return &t == tableView.get() ? 9 : 26;
}

std::optional<double> FilterViewController::heightForFooter(kit::TableView& t, int) {
    return &t == tableView.get() ? 0.01 : 0;
}

// The list's 9-point header is a bare gap and gets no view; the panel's header shows the group's
// engine text.
std::shared_ptr<kit::View> FilterViewController::viewForHeader(kit::TableView& t, int section) {
    if (&t == tableView.get()) return nullptr;
    const double w = kit::Screen::main().width;
    auto head = std::make_shared<kit::View>(kit::Rect(0, 0, w, 26));
    head->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(carStyleData.at(std::size_t(section)).get("engine").stringValue());
    label->setFrame({10, 0, w - 10, 26});
    label->textColor = colorWithHexString("#999999", 1);
    label->font = kit::Font::system(13);
    label->backgroundColor = kit::Color::clear();
    head->addSubview(label);
    return head;
}

// A row of the list does nothing beyond losing its highlight, because the card's two buttons
// handle its touches. A panel row opens the parameters of its model.
void FilterViewController::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    if (&t == tableView.get()) return;
    const kit::Value& m = carStyleData.at(std::size_t(ip.section))["models"].at(std::size_t(ip.row));
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carModelParams", m["name"].stringValue(),
                           kit::Value{{"modelId", m["id"]}, {"modelName", m["name"]}, {"guidePrice", m["price"]}});
    }
}

void FilterViewController::scrollViewDidScroll(kit::ScrollView& s) {
    // The test for an open panel keeps ordinary scrolling from starting the closing animations at
    // each step.
    if (&s == tableView.get() && panelOpen()) hideRightTab();
}

// The buttons carry no index and cells are reused, so the section is looked up at the moment of
// the tap by climbing to the enclosing cell. The result is empty if there is no such cell, if the
// list has no index path for it, or if the section lies beyond the current data.
std::optional<std::size_t> FilterViewController::sectionOf(const kit::Button& button) const {
    for (auto v = button.superview(); v; v = v->superview()) {
        if (auto cell = std::dynamic_pointer_cast<kit::TableViewCell>(v)) {
            auto ip = tableView->indexPathForCell(*cell);
            if (!ip || std::size_t(ip->section) >= dataSource.size()) return std::nullopt;
            return std::size_t(ip->section);
        }
    }
    return std::nullopt;
}

void FilterViewController::toCarinfo(kit::Button& button) {
    auto section = sectionOf(button);
    auto nav = navigationController();
    if (!section || !nav) return;
    const kit::Value& s = dataSource.at(*section);
    ScreenRouter::push(*nav, "carSeries", s["series"].stringValue(),
                       kit::Value{{"seriesId", s["id"]}, {"seriesName", s["series"]}, {"seriesPrice", s["priceRange"]}});
}

void FilterViewController::toSelectCar(kit::Button& button) {
    auto section = sectionOf(button);
    if (!section) return;
    carStyleData = kit::Value::array();
    showRightTab();
    const kit::Value& s = dataSource.at(*section);
    // Groups and title must both be in place before reloadData, as the rows are built from them. A
    // series whose carModels is not an array gives an empty panel.
    carStyleData = s.get("carModels").isArray() ? s["carModels"] : kit::Value::array();
    titleStr = s.get("series").stringValue();
    setTitle(titleStr);
    rightTab->reloadData();
}

}  // namespace client
