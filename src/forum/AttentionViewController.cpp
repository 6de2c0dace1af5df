/*
 * Fetches the followed boards and lists them in a table. Both viewDidLoad and later viewWillAppear
 * calls go through getData, whose reply ends in loaded and whose failure may end in
 * noNetworkWithtype. state_ shows the empty or failed case and is hidden by the next good reply.
 * dataArray feeds the rows, so loaded follows its change with reloadData.
 */
#include "src/forum/AttentionViewController.h"

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/PlateTable.h"
#include "src/net/TransportSupport.h"
#include "src/net/WebService.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kFollowedBoardsOp = 14;

}  // namespace

void AttentionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("我关注的专区");
    tableView = PlateTable::make(std::static_pointer_cast<AttentionViewController>(shared_from_this()),
                                 kit::TableView::Style::Plain, colorWithHexString("#e6e6e6", 1), kCellId);
    // No separators under the last row.
    tableView->setTableFooterView(std::make_shared<kit::View>());
    view()->addSubview(tableView);
    getData();
}

void AttentionViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Back from a board page: the follows may have changed there.
    if (appeared_) getData();
    // Set after the test, so the first appearance sends no second request beside the one from
    // viewDidLoad.
    appeared_ = true;
}

void AttentionViewController::getData() {
    kit::ProgressHUD::showWithStatus("加载中...");
    auto weak = weakSelf<AttentionViewController>(this);
    WebService::getDiscussionPostsWithOp_type(
        kFollowedBoardsOp, 0, 0, 0,
        [weak](kit::Value reply, kit::Value) {
            // Dismissed before the weak pointer is checked, so the indicator goes away even if the
            // screen is already gone.
            kit::ProgressHUD::dismiss();
            if (auto self = weak.lock()) self->loaded(reply);
        },
        [weak](const kit::HttpError& error) {
            kit::ProgressHUD::dismiss();
            // A refusal keeps what the screen shows; only a lost reply fails.
            if (error.description == transport::kUnexpectedStatus) return;
            if (auto self = weak.lock()) self->noNetworkWithtype(1);
        });
}

void AttentionViewController::loaded(const kit::Value& reply) {
    // A status other than 1 leaves the rows and the state view as they were.
    if (reply["result"]["status"].intValue() != 1) return;
    // Hidden before the count is checked: the other way round, the empty state shown for no boards
    // would vanish at once.
    state_.hide();
    const kit::Value& boards = reply["postUserTags"];
    // A missing or non-array list counts as no boards.
    dataArray = boards.isArray() ? boards : kit::Value::array();
    tableView->reloadData();
    if (dataArray.size() == 0) noNetworkWithtype(0);
}

void AttentionViewController::noNetworkWithtype(int type) {
    // The callback is handed to state_, which belongs to this controller, so it holds the
    // controller weakly to avoid a cycle.
    auto weak = weakSelf<AttentionViewController>(this);
    state_.show(view(), type, [weak] {
        if (auto self = weak.lock()) self->getData();
    });
}

int AttentionViewController::numberOfRows(kit::TableView&, int) { return int(dataArray.size()); }

std::shared_ptr<kit::TableViewCell> AttentionViewController::cellForRow(kit::TableView& table,
                                                                       const kit::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(kCellId, ip);
    // A row past the data is returned unfilled instead of reading dataArray out of range.
    if (!cell || ip.row < 0 || ip.row >= int(dataArray.size())) return cell;
    const kit::Value& board = dataArray.at(std::size_t(ip.row));
    const kit::Value& icon = board["tagIcon"];
    kit::ImageLoader::shared().setImage(cell->imageView(), icon.isString() ? icon.str() : std::string(),
                                        kit::Image::named("di_plate_icon_normal"));
    cell->textLabel()->setText(board["tag"].stringValue());
    return cell;
}

std::optional<double> AttentionViewController::heightForRow(kit::TableView&, const kit::IndexPath&) { return 60; }

void AttentionViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    // Comes before the range check, so the row loses its highlight even when no board opens.
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= int(dataArray.size())) return;
    const kit::Value& board = dataArray.at(std::size_t(ip.row));
    const std::string name = board["tag"].stringValue();
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carPlate", name,
                           kit::Value{{"tagID", board["id"].integerValue()}, {"platename", name}});
    }
}

}  // namespace client
