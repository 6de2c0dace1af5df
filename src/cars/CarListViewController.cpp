/*
 * Builds the screen once, then fetches the list from the server each time the screen appears. A
 * good reply goes into UserCarInfo, and getLocalityCert_car_types rebuilds carListArr from that
 * copy, followed by the certified flag, the table and the count. The default and certify actions
 * end in the same rebuild, so the stored copy must be written before it runs. An error reply keeps
 * the old copy and its rows; a transport failure brings up the no-data view, whose tap fetches
 * again. Callbacks hold the screen weakly and do nothing to it once it has gone.
 */
#include "src/cars/CarListViewController.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarCell.h"
#include "src/cars/CarTypeViewController.h"
#include "src/cars/UserCarInfo.h"
#include "src/net/WebService.h"
#include "src/ui/AppShell.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// initView subtracts both heights from the table and buildBands draws the bands with them, so the
// three areas meet without overlapping.
constexpr double kTopBand = 75;
constexpr double kBottomBand = 54;

double screenWidth() { return kit::Screen::main().width; }
double screenHeight() { return kit::Screen::main().height; }

// A reply that reports an error rather than the user's list: the server
// failed (-1, -2), or the operation's own status says no.
bool isErrorReply(const kit::Value& reply, const kit::Value& status) {
    // The reply's own status must be 1 in every case. The separate status may be null, but if
    // present it must be 1 too: 1 with null passes, 1 with 0 is an error, and -1 is an error
    // whatever the other says.
    if (reply.get("result").get("status").intValue() != 1) return true;
    return !status.isNull() && status.intValue() != 1;
}

}  // namespace

void CarListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The user tab reloads its profile (the certified cars) when it shows again.
    if (auto app = AppShell::shared()) app->userInfoChanged();
    // Emptied before initView, because buildBands already prints the count.
    carListArr.clear();
    setTitle("关注车型");
    initView();
}

void CarListViewController::initView() {
    const double w = screenWidth();
    const double h = screenHeight();
    // Needs the screen to be owned by a shared_ptr already. The handlers below capture only the
    // weak pointer: the screen owns these views, and a strong capture would form a cycle that
    // keeps both alive.
    auto self = std::dynamic_pointer_cast<CarListViewController>(shared_from_this());
    std::weak_ptr<CarListViewController> weak = self;

    // The table gets what the navigation bar and the two bands leave. With a height of 667 and a
    // navigation height of 64 that is 667 - 64 - 75 - 54 = 474.
    tableView = std::make_shared<CarFolderTable>(
        kit::Rect(0, kNavigationHeight + kTopBand, w, h - kNavigationHeight - kTopBand - kBottomBand),
        kit::TableView::Style::Grouped);
    tableView->backgroundColor = kit::Color::rgb(245, 245, 245);
    tableView->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
    tableView->sectionHeaderHeight = 0;
    tableView->sectionFooterHeight = kSectionGap;
    tableView->rowHeight = CarCell::kRowHeight;
    tableView->delaysContentTouches = false;
    tableView->setTableFooterView(std::make_shared<kit::View>());
    // cellForRow casts whatever it dequeues under this id to CarCell, so the maker must return
    // that type.
    tableView->registerCell(CarCell::kReuseId, [] { return std::make_shared<CarCell>(); });
    tableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    view()->addSubview(tableView);

    // The panel is made once and shared by all rows. It must exist before the photo helper, which
    // works on its image view.
    carView = CarFriendView::instanceCarFriendView();
    photo = std::make_shared<CarCertifyPhoto>(weak, carView->photoImg);
    // The same picture that openPanel puts back when it resets the photo.
    photo->addPicture = kPanelAddPicture;
    auto photoTap = std::make_shared<kit::TapGestureRecognizer>();
    photoTap->addTarget(carView.get(), [weak](kit::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->photo->addPhotoClicked();
    });
    carView->photoImg->addGestureRecognizer(photoTap);
    // The hint under the photo answers a tap as the photo does.
    auto hintTap = std::make_shared<kit::TapGestureRecognizer>();
    hintTap->addTarget(carView.get(), [weak](kit::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->photo->addPhotoClicked();
    });
    carView->hintLab->userInteractionEnabled = true;
    carView->hintLab->addGestureRecognizer(hintTap);
    carView->certificationButton->addTarget(carView.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->certificationClicked();
    });
    auto exampleTap = std::make_shared<kit::TapGestureRecognizer>();
    exampleTap->addTarget(carView.get(), [weak](kit::GestureRecognizer&) {
        if (auto screen = weak.lock()) CarCertifyPhoto::showExampleImg(screen->carView->exampleImg);
    });
    carView->exampleImg->addGestureRecognizer(exampleTap);

    buildBands();
    // Stays until the first reply or error reaches endLoading, or until the screen starts to
    // disappear.
    kit::ProgressHUD::showWithStatus("加载中...");
}

// The band above the list counts the types; the one below holds the add button.
void CarListViewController::buildBands() {
    const double w = screenWidth();
    const double h = screenHeight();
    auto top = std::make_shared<kit::View>(kit::Rect(0, kNavigationHeight, w, kTopBand));
    top->backgroundColor = kit::Color::white();
    view()->addSubview(top);
    auto heading = std::make_shared<kit::Label>(kit::Rect(15, 14, w - 30, 21));
    heading->setText("我关注的车型");
    heading->font = kit::Font::system(16);
    heading->textColor = kit::Color::rgb(51, 51, 51);
    top->addSubview(heading);
    // Right aligned with the same margin of 15 as the heading: at a width of 375 it runs from 260
    // to 360.
    countLabel = std::make_shared<kit::Label>(kit::Rect(w - 115, 14, 100, 21));
    countLabel->font = kit::Font::system(13);
    countLabel->textColor = kit::Color::rgb(153, 153, 153);
    countLabel->textAlignment = kit::TextAlignment::Right;
    top->addSubview(countLabel);
    auto hint = std::make_shared<kit::Label>(kit::Rect(15, 42, w - 30, 18));
    hint->setText("上传车辆照片认证车主，认证过的车型可设为常用车辆");
    hint->font = kit::Font::system(12);
    hint->textColor = kit::Color::rgb(153, 153, 153);
    top->addSubview(hint);
    // Called once the label exists; before that refreshCount has nothing to write to.
    refreshCount();

    auto bottom = std::make_shared<kit::View>(kit::Rect(0, h - kBottomBand, w, kBottomBand));
    bottom->backgroundColor = kit::Color::white();
    view()->addSubview(bottom);
    addButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // Centred in the band of 54: 7 above, 40 for the button, 7 below.
    addButton->setFrame({15, 7, w - 30, 40});
    addButton->setTitle("添加车型");
    addButton->setTitleColor(kit::Color::white());
    addButton->titleLabel()->font = kit::Font::system(16);
    addButton->backgroundColor = kit::Color::rgb(255, 132, 0);
    addButton->layer().cornerRadius = 4;
    auto weak = weakSelf<CarListViewController>(this);
    addButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->selectCar();
    });
    bottom->addSubview(addButton);
}

void CarListViewController::refreshCount() {
    // The null test allows calls made before the bands are built. The 10 is written out here and
    // in the message of selectCar, so a change to kMostFollowed has to reach both texts.
    if (countLabel) countLabel->setText("已关注 " + std::to_string(carListArr.size()) + "/10");
}

void CarListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Also runs on the way back from the picker, which is how a newly followed type gets into the
    // rows.
    getCert_car_types();
}

void CarListViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kPageName);
}

void CarListViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Takes down whatever is showing, messages included, unlike endLoading.
    kit::ProgressHUD::dismiss();
}

void CarListViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPageName);
}

// ---- The list ----

void CarListViewController::getCert_car_types() {
    auto weak = weakSelf<CarListViewController>(this);
    WebService::attentionCarWithcar_type_ids(
        0, kListOp, kOwnerCert, "",
        [weak](kit::Value reply, kit::Value status) {
            if (auto screen = weak.lock()) screen->applyListReply(reply, status);
        },
        [weak](const kit::HttpError&) {
            if (auto screen = weak.lock()) screen->noNetwork();
        });
}

// The loading spinner goes; a message shown meanwhile (an upload's success,
// the transport's error) stays for its time.
void CarListViewController::endLoading() {
    if (kit::ProgressHUD::kind() == kit::ProgressHUD::Kind::Spinner) kit::ProgressHUD::dismiss();
}

void CarListViewController::applyListReply(const kit::Value& reply, const kit::Value& status) {
    // Done ahead of the checks so that the spinner goes on success and on error alike.
    endLoading();
    if (isErrorReply(reply, status)) {
        // An error says nothing about the user's cars: the copy stays, and
        // with it the rows it gives.
        if (UserCarInfo::list().size() == 0) {
            // With no stored copy there are no rows to fall back on, so the failure view takes
            // their place.
            noNetwork();
            return;
        }
        getLocalityCert_car_types();
        return;
    }
    // The rebuild reads nothing but the stored copy, so the reply has to be saved first.
    UserCarInfo::storeFromReply(reply);
    getLocalityCert_car_types();
}

void CarListViewController::getLocalityCert_car_types() {
    const kit::Value stored = UserCarInfo::list();
    if (stored.size() == 0) {
        // The empty case resets all that depends on the rows: no certified type, no open panel, a
        // count of 0. The folder closes before the reload because its section is about to vanish.
        is_cert_status = false;
        carListArr.clear();
        tableView->closeFolder();
        showEmpty();
        tableView->reloadData();
        refreshCount();
        return;
    }
    // Rows are coming, so an empty or failure view left from before is hidden and its tap no
    // longer fetches.
    if (noDataView) noDataView->hidden = true;
    failureShown_ = false;
    std::vector<CarItem> rebuilt;
    for (const kit::Value& entry : stored.arr()) rebuilt.emplace_back(entry);
    // The new items are gathered apart and replace the old ones in one step. References into the
    // former vector are invalid from here on.
    carListArr = std::move(rebuilt);
    // Must follow the replacement, since it scans carListArr.
    recomputeCertified();
    refreshCarListArr = false;
    tableView->reloadData();
    refreshCount();
}

void CarListViewController::recomputeCertified() {
    // Statuses 0, 1 and -2 give true; an empty list gives false. setDefault uses the result to
    // decide whether uncertified types may be chosen.
    is_cert_status =
        std::any_of(carListArr.begin(), carListArr.end(), [](const CarItem& item) { return item.isCertified(); });
}

void CarListViewController::showEmpty() {
    const std::string text = "您还没有关注车型哟";
    const std::string detail = "点击下面的按钮去选择车型吧";
    // Created once and reused for both the empty and the failure state.
    if (!noDataView) {
        noDataView = NoDataView::initWithFrame(tableView->bounds(), tableView, text, detail);
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        auto weak = weakSelf<CarListViewController>(this);
        tap->addTarget(noDataView.get(), [weak](kit::GestureRecognizer&) {
            auto screen = weak.lock();
            // The same view serves both states, so the flag decides whether a tap fetches again;
            // in the empty state it does nothing.
            if (screen && screen->failureShown_) screen->getCert_car_types();
        });
        noDataView->addGestureRecognizer(tap);
    }
    failureShown_ = false;
    noDataView->setFrame(tableView->bounds());
    // Set again on every call, because noNetwork may have put its own texts into the view.
    noDataView->setTextString(text);
    noDataView->setDetailString(detail);
    noDataView->showNodataView();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    const auto& screen = kit::Screen::main();
    // Compared in pixels: a screen of 320 by 480 points at scale 2 gives 640 by 960, and only
    // there does the view move to y = 7.
    if (screen.width * screen.scale == 640 && screen.height * screen.scale == 960) noDataView->setOriginY(7);
    noDataView->hidden = false;
}

void CarListViewController::noNetwork() {
    endLoading();
    // Borrows showEmpty to create the view. That call clears failureShown_, so the flag can only
    // be set after it.
    if (!noDataView) showEmpty();
    failureShown_ = true;
    noDataView->setFrame({0, 0, screenWidth(), tableView->frame().height});
    noDataView->setTextString("您的网络出问题了~");
    noDataView->setDetailString("");
    noDataView->showNoNetworkView();
    noDataView->clickToRefresh();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = false;
    noDataView->hidden = false;
}

// ---- Adding ----

void CarListViewController::selectCar() {
    // Nine rows still open the picker, ten do not.
    if (carListArr.size() >= kMostFollowed) {
        kit::ProgressHUD::showErrorWithStatus("您最多可关注10个车型");
        return;
    }
    auto picker = std::make_shared<CarTypeViewController>();
    picker->carCoutn = static_cast<std::int64_t>(carListArr.size());
    auto weak = weakSelf<CarListViewController>(this);
    // Only notes the choice. No request is made here, as viewWillAppear fetches the list when this
    // screen shows again.
    picker->carBlock = [weak](std::int64_t followedID, const std::string&, const std::string&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->carID = followedID;
        screen->refreshCarListArr = true;
    };
    // Outside a navigation controller the picker is simply dropped.
    if (auto nav = navigationController()) nav->pushViewController(picker, true);
}

}  // namespace client
