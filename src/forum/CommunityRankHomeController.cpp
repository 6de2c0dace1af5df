/*
 * Loads the rankings when the view loads and shows each as a section of one row, so a section
 * number is also an index into dataSource. A reply passes through loaded, which fills dataSource,
 * reloads the table and springs the visible rows in. received_ remembers the first accepted reply,
 * after which a failure no longer brings up the state view. Avatar taps arrive through the cell's
 * delegate, strip taps through a handler set in cellForRow, and both push a screen.
 */
#include "src/forum/CommunityRankHomeController.h"

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/CommunityRankHomeCell.h"
#include "src/net/GrowthRequest.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kRankListPage = "Forum_Ranklist_Page";
// Also compared with the HUD's current status in loaded, to tell this page's own message from
// another one.
constexpr const char* kRankListLoading = "加载中...";

}  // namespace

void CommunityRankHomeController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("名人堂");
    const kit::Screen& screen = kit::Screen::main();
    table = std::make_shared<kit::TableView>(kit::Rect{0, 64, screen.width, screen.height - 64},
                                             kit::TableView::Style::Grouped);
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->separatorInset = {0, 12, 0, 0};
    auto self = weakSelf<CommunityRankHomeController>(this).lock();
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    view()->addSubview(table);
    requestData();
}

void CommunityRankHomeController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kRankListPage);
}

void CommunityRankHomeController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    kit::ProgressHUD::dismiss();
}

void CommunityRankHomeController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kRankListPage);
}

void CommunityRankHomeController::requestData() {
    kit::ProgressHUD::showWithStatus(kRankListLoading);
    auto weak = weakSelf<CommunityRankHomeController>(this);
    GrowthRequest::getCommunityTotalRankSuccess(
        [weak](kit::Value reply, kit::Value) {
            // The reply may come after the page is closed; the weak pointer then fails to lock and
            // the reply is dropped.
            if (auto self = weak.lock()) self->loaded(reply);
        },
        [weak](const kit::HttpError& error) {
            // An unusable reply gets no message of its own: the loading one goes.
            if (error.kind == kit::HttpError::Kind::Other) kit::ProgressHUD::dismiss();
            // Locked only after the HUD is dealt with, so the loading message goes even when the
            // controller is gone.
            auto self = weak.lock();
            if (self && !self->received_) self->noNetworkWithtype(1);
        });
}

void CommunityRankHomeController::loaded(const kit::Value& reply) {
    // A server error keeps the message the request layer shows.
    if (kit::ProgressHUD::status() == kRankListLoading) kit::ProgressHUD::dismiss();
    if (reply["result"]["status"].intValue() != 1) {
        // Like a lost reply, a refused one keeps a list already shown.
        if (!received_) noNetworkWithtype(1);
        return;
    }
    // Hidden before the list is examined, because an empty list puts the state view up again just
    // below.
    state_.hide();
    received_ = true;
    const kit::Value& all = reply["all_rankings"];
    // Anything but an array becomes an empty list, so the section count and at() always work on an
    // array.
    dataSource = all.isArray() ? all : kit::Value::array();
    if (dataSource.empty()) noNetworkWithtype(0);
    table->reloadData();
    // Must follow reloadData, as it moves the cells the table shows at that moment.
    springRowsIn();
}

void CommunityRankHomeController::springRowsIn() {
    const double w = kit::Screen::main().width;
    const auto cells = table->visibleCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& cell = cells[i];
        // Rows 0, 2, 4 start one screen width to the left and rows 1, 3, 5 one to the right; the
        // identity transform then brings each home.
        cell->setTransform(kit::AffineTransform::translation(i % 2 == 0 ? -w : w, 0));
        kit::View::animateSpring(0.8, 0, 1.0, 1.0, kit::AnimationOption::CurveEaseIn,
                                 [cell] { cell->setTransform(kit::AffineTransform::identity()); });
    }
}

void CommunityRankHomeController::noNetworkWithtype(int type) {
    auto weak = weakSelf<CommunityRankHomeController>(this);
    state_.show(view(), type, [weak] {
        if (auto self = weak.lock()) self->requestData();
    });
}

std::shared_ptr<kit::TableViewCell> CommunityRankHomeController::cellForRow(kit::TableView& tableView,
                                                                           const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<CommunityRankHomeCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) cell = std::make_shared<CommunityRankHomeCell>(kit::TableViewCellStyle::Default, kCellId);
    // A section past the data gets a cell back before any model or handler is set on it.
    if (ip.section < 0 || ip.section >= int(dataSource.size())) return cell;
    cell->delegate = std::static_pointer_cast<CommunityRankHomeCellDelegate>(
        weakSelf<CommunityRankHomeController>(this).lock());
    cell->setModel(CommunityRankModel::initWithData(dataSource.at(std::size_t(ip.section))));
    // The strip opens the ranking the row shows now, not the one it was made for.
    auto weak = weakSelf<CommunityRankHomeController>(this);
    // A recycled strip still has the handler from its last use; without this, one tap would open
    // the detail twice.
    cell->selectBtn->removeTarget(nullptr);
    // The cell owns the button that holds this handler, so a strong pointer would keep the cell
    // alive for good.
    std::weak_ptr<CommunityRankHomeCell> weakCell = cell;
    cell->selectBtn->addTarget(cell->selectBtn.get(), kit::ControlEvent::TouchUpInside, [weak, weakCell] {
        auto self = weak.lock();
        auto row = weakCell.lock();
        if (self && row && row->model) self->enterDetailRank(*row->model);
    });
    return cell;
}

std::optional<double> CommunityRankHomeController::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    if (ip.section < 0 || ip.section >= int(dataSource.size())) return 40;
    const kit::Value& users = dataSource.at(std::size_t(ip.section))["top_users"];
    // The strip takes 40 points and the cell's avatar buttons 120 more, starting at y 40. These
    // numbers must change together with the cell's layout.
    return users.isArray() && !users.empty() ? 160 : 40;
}

std::optional<double> CommunityRankHomeController::heightForFooter(kit::TableView&, int section) {
    // With three sections, the first two get a 9-point gap below them and the last almost none.
    return section == int(dataSource.size()) - 1 ? 0.0001 : 9;
}

void CommunityRankHomeController::selectUserID(const std::string& uid) {
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "userInfo", "个人资料", kit::Value{{"userID", uid}});
}

void CommunityRankHomeController::enterDetailRank(const CommunityRankModel& ranking) {
    auto nav = navigationController();
    if (!nav) return;
    // Sends the ranking's dictionary, not the parsed model, as the screen's parameter.
    ScreenRouter::push(*nav, "communityRankDetail", ranking.rankName, kit::Value{{"ranking", ranking.dataSource}});
}

}  // namespace client
