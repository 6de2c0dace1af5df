/*
 * Fetches the founders of the club in brandID and lists them under a fixed thank-you text. The
 * table is built before the request goes out, and the reply comes back to loaded, which replaces
 * dataSource and reloads the table. Row counts, cells and taps all read dataSource, so a change to
 * it needs a reload. The empty and failed states share state_, whose tap runs requestData again,
 * while received_ keeps a late failure from covering a list that already arrived.
 */
#include "src/forum/PlateFoundationController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Label.h"
#include "src/forum/PlateTable.h"
#include "src/net/TransportSupport.h"
#include "src/net/WebService.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kFoundersGrey = kit::Color::rgb(245, 245, 245);
constexpr double kFoundersHeader = 60;

}  // namespace

void PlateFoundationController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("奠基者");
    // shared_from_this works only once a shared_ptr owns the controller, so the table is made here
    // and not in a constructor. It must also exist before requestData, because loaded uses it
    // without a null check.
    table = PlateTable::make(std::static_pointer_cast<PlateFoundationController>(shared_from_this()),
                             kit::TableView::Style::Grouped, kit::Color::rgb(230, 230, 230), kCellId);
    view()->addSubview(table);
    requestData();
}

void PlateFoundationController::requestData() {
    // The reply can outlive the screen; with a weak reference a late one finds nothing to lock and
    // is dropped.
    auto weak = weakSelf<PlateFoundationController>(this);
    WebService::getCarSeriesFoundationWithBrandID(
        brandID,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->loaded(reply);
        },
        [weak](const kit::HttpError& error) {
            // A refusal shows nothing; a lost reply fails only while there is no list.
            if (error.description == transport::kUnexpectedStatus) return;
            auto self = weak.lock();
            if (self && !self->received_) self->noNetworkWithtype(1);
        });
}

void PlateFoundationController::loaded(const kit::Value& reply) {
    state_.hide();
    // A refused reply returns before received_ is set, so a later lost reply can still show the
    // failed state.
    if (reply["result"]["status"].intValue() != 1) return;
    received_ = true;
    const kit::Value& founders = reply["founders"];
    // A missing or non-list value becomes an empty array, so the size and index calls below always
    // work on a list.
    dataSource = founders.isArray() ? founders : kit::Value::array();
    if (dataSource.size() == 0) noNetworkWithtype(0);
    table->reloadData();
}

void PlateFoundationController::noNetworkWithtype(int type) {
    auto weak = weakSelf<PlateFoundationController>(this);
    state_.show(view(), type, [weak] {
        if (auto self = weak.lock()) self->requestData();
    });
}

int PlateFoundationController::numberOfRows(kit::TableView&, int) { return int(dataSource.size()); }

std::shared_ptr<kit::TableViewCell> PlateFoundationController::cellForRow(kit::TableView& tableView,
                                                                         const kit::IndexPath& ip) {
    auto cell = tableView.dequeueReusableCell(kCellId, ip);
    // The row is checked before dataSource is indexed; a row outside the list gets its cell back
    // unfilled.
    if (!cell || ip.row < 0 || ip.row >= int(dataSource.size())) return cell;
    PlateTable::fillPerson(*cell, dataSource.at(std::size_t(ip.row)));
    return cell;
}

std::optional<double> PlateFoundationController::heightForRow(kit::TableView&, const kit::IndexPath&) { return 60; }

std::optional<double> PlateFoundationController::heightForHeader(kit::TableView&, int) { return kFoundersHeader; }

std::optional<double> PlateFoundationController::heightForFooter(kit::TableView&, int) { return 0.0001; }

std::shared_ptr<kit::View> PlateFoundationController::viewForHeader(kit::TableView&, int) {
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect{0, 0, w, kFoundersHeader});
    header->backgroundColor = kFoundersGrey;
    auto label = std::make_shared<kit::Label>(kit::Rect{16, 0, w - 32, kFoundersHeader});
    label->numberOfLines = 2;
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::lightGray();
    label->setText("感谢车友们的支持，让来自五湖四海的朋友们因车而聚，因车相识。");
    header->addSubview(label);
    return header;
}

void PlateFoundationController::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= int(dataSource.size())) return;
    PlateTable::openPerson(*this, dataSource.at(std::size_t(ip.row)));
}

}  // namespace client
