/*
 * Loads a topic's heat ranking and shows it as a table with two sections. The reply's array is
 * kept as received, and entryAt maps an index path to its entry; TopicRankModel then parses that
 * entry anew for each cell and each tap. Since cellForRow and didSelectRow both go through
 * entryAt, a tap acts on the same entry the row was drawn from. The opener must set model before
 * the view loads, because viewDidLoad sends its topicID at once.
 */
#include "src/forum/TopicRankController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/TopicRankCell.h"
#include "src/net/WebService.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// Must equal the height heightForHeader returns, or the header view and the space the table keeps
// for it no longer match.
constexpr double kRankHeaderHeight = 40;
// Lives as long as the program because entryAt returns a reference; a local null value would
// dangle.
const kit::Value kNoEntry;

}  // namespace

void TopicRankController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("热度排名");
    const kit::Screen& screen = kit::Screen::main();
    table = std::make_shared<kit::TableView>(kit::Rect{0, 64, screen.width, screen.height - 64},
                                             kit::TableView::Style::Grouped);
    // The table gets weak pointers to both interfaces: the controller owns the table, so strong
    // ones would keep the two alive in a cycle.
    auto self = weakSelf<TopicRankController>(this).lock();
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->separatorColor = kit::Color::hex(0xe6e6e6);
    table->separatorInset = {0, 0, 0, 0};
    auto footer = std::make_shared<kit::View>();
    footer->backgroundColor = kit::Color::clear();
    table->setTableFooterView(footer);
    view()->addSubview(table);
    requestData(*table);
}

void TopicRankController::requestData(kit::TableView&) {
    auto weak = weakSelf<TopicRankController>(this);
    // Other statuses and failures leave the list as it is; the request layer says why.
    WebService::getCommunityTopicHotRankWithTopicID(
        model.topicID,
        [weak](kit::Value reply, kit::Value) {
            // The reply may come after the screen was closed; the weak pointer then fails to lock
            // and the reply is dropped.
            auto self = weak.lock();
            if (!self || reply["result"]["status"].intValue() != 1) return;
            const kit::Value& list = reply["postThemeUserRank"];
            // Anything but an array is stored as an empty one, so the row counts and entryAt can
            // rely on an array.
            self->dataSouce = list.isArray() ? list : kit::Value::array();
            self->table->reloadData();
        },
        [](const kit::HttpError&) {});
}

int TopicRankController::numberOfRows(kit::TableView&, int section) {
    const int n = int(dataSouce.size());
    if (n == 0) return 0;
    // The first entry belongs to section 0 and the rest to section 1: 4 entries give 1 and 3 rows,
    // a single entry gives 1 and 0.
    return section == 0 ? 1 : n - 1;
}

const kit::Value& TopicRankController::entryAt(const kit::IndexPath& ip) const {
    // Section 1 starts one entry later, so its row 2 is entry 3. Section 0 reads entry 0 whatever
    // the row.
    const int index = ip.section == 0 ? 0 : ip.row + 1;
    if (ip.row < 0 || index >= int(dataSouce.size())) return kNoEntry;
    return dataSouce.at(std::size_t(index));
}

std::shared_ptr<kit::TableViewCell> TopicRankController::cellForRow(kit::TableView& tableView,
                                                                   const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<TopicRankCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) cell = std::make_shared<TopicRankCell>(kit::TableViewCellStyle::Default, kCellId);
    cell->setModel(TopicRankModel::initWithData(entryAt(ip)));
    cell->setDetail(ip.section);
    return cell;
}

std::shared_ptr<kit::View> TopicRankController::viewForHeader(kit::TableView&, int section) {
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect{0, 0, w, kRankHeaderHeight});
    header->backgroundColor = kit::Color::white();
    auto label = std::make_shared<kit::Label>(kit::Rect{12, 0, w - 24, kRankHeaderHeight});
    label->font = kit::Font::system(14);
    label->setText(section == 0 ? "我的最高排名" : "总排名");
    header->addSubview(label);
    return header;
}

void TopicRankController::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    const TopicRankModel entry = TopicRankModel::initWithData(entryAt(ip));
    // Tested before the nickname, so that an unranked entry with no name does nothing instead of
    // showing the message about a deleted post.
    if (entry.rank == 0) return;
    if (entry.nickname.empty()) {
        kit::ProgressHUD::showErrorWithStatus("此贴已被删除");
        return;
    }
    auto nav = navigationController();
    // Without a post there is nothing to open.
    if (!nav || entry.hotPostID <= 0) return;
    // An anonymous post keeps its author's name to itself.
    const std::string title = (entry.isAnonymous ? std::string("匿名用户") : entry.nickname) + "的主题";
    ScreenRouter::pushTitled(*nav, "post", title,
                             kit::Value{{"postID", entry.hotPostID}, {"postUID", entry.uid}, {"index", 0}});
}

}  // namespace client
