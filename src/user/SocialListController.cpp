/*
 * Drives two paged user lists through one shared set of functions, with a bool that picks the fans
 * or the follows side through list(). A load asks for one page; its reply replaces or extends the
 * rows, settles the header and footer, reloads the table and decides whether the empty notice
 * shows. Taps come back from the cells as index paths and are checked against the current rows
 * before use. The page counters move before a request goes out and also serve to recognise late
 * replies. A follow or unfollow that succeeds reloads both lists from page 1.
 */
#include "src/user/SocialListController.h"

#include <string>

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/net/AccountRequest.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/TugloadFooter.h"
#include "src/ui/TugloadHeader.h"
#include "src/ui/WeakSelf.h"
#include "src/user/AttentionCell.h"
#include "src/user/FansCell.h"

namespace client {

namespace {
constexpr const char* kAttentionCellId = "cell1";
constexpr const char* kFansCellId = "cell2";
// Op types of the list request, here and in kFansOp; the 1 and 2 given to relate() belong to
// another request.
constexpr int kFollowsOp = 3;
constexpr double kRefusedToastSeconds = 2;
constexpr double kRefusedToastAboveBottom = 15;
constexpr int kFansOp = 4;
kit::Color socialBackground() { return kit::Color::rgb(245, 245, 245); }
}  // namespace

// One side's state as references, so a write through a List changes the controller's own members.
// It must not outlive the controller, which is why the callbacks lock their weak pointer first and
// build a new one.
struct SocialListController::List {
    kit::Value& rows;
    std::int64_t& page;
    std::shared_ptr<kit::TableView>& table;
    std::shared_ptr<TugloadFrameHeader>& header;
    std::shared_ptr<TugloadBackNormalFooter>& footer;
    std::shared_ptr<NoDataView>& noData;
    const char* key;
    const char* emptyText;
    int opType;
};

// The braces fill List by position, so the order here must follow the order of its fields. The
// notice pointer may still be null, as noNetworkWithtype() creates it on first need.
SocialListController::List SocialListController::list(bool fans) {
    if (fans) {
        return {fansArr, fansPage, fansTable, fansHeader_, fansFooter_, noFansDataView, "fans", "当前未有人关注您",
                kFansOp};
    }
    return {attentionArr, page,          attentionTable, attentionHeader_, attentionFooter_, noDataView, "follows",
            "您还未关注任何人", kFollowsOp};
}

void SocialListController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    // The controller must already be held by a shared_ptr when its view loads, or
    // shared_from_this() has no owner to share.
    auto self = std::static_pointer_cast<SocialListController>(shared_from_this());
    segment = RovoSegment::lceSwitchCGRect({0, 20, 100, 44}, 1);
    segment->setCenter({w / 2, 42});
    segment->setNormalColor(kit::Color::rgb(168, 168, 168));
    segment->setSelectedColor(kit::Color::rgb(255, 205, 52));
    segment->setTitleArray({"关注", "粉丝 "});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self);
    navigationView->addSubview(segment);

    // The pager fills the screen below the top 64 points. Its content is two screens wide, one
    // page for each list, and a content height of 0 leaves nothing to scroll up or down.
    containerScroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 64, w, h - 64});
    containerScroll->backgroundColor = socialBackground();
    containerScroll->pagingEnabled = true;
    containerScroll->showsHorizontalScrollIndicator = false;
    containerScroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    containerScroll->setContentSize({2 * w, 0});
    view()->addSubview(containerScroll);

    // The pager has to exist by now, since makeTable() adds the table to it. Follows sit at x = 0
    // and fans one screen width to the right.
    attentionTable = makeTable(0, false);
    fansTable = makeTable(w, true);
    attentionHeader_ = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(
        self, &SocialListController::upLoadAttentionData, "attentionList");
    attentionTable->setRefreshHeader(attentionHeader_);
    attentionFooter_ = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(
        self, &SocialListController::loadMoreAttentionData);
    attentionTable->setRefreshFooter(attentionFooter_);
    fansHeader_ = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(
        self, &SocialListController::upLoadFansData, "fansList");
    fansTable->setRefreshHeader(fansHeader_);
    fansFooter_ =
        TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &SocialListController::loadMoreFansData);
    fansTable->setRefreshFooter(fansFooter_);

    // Both lists load now; the one in view shows its header refreshing.
    if (toFans) {
        upLoadAttentionData();
        fansHeader_->beginRefreshing();
        containerScroll->setContentOffset({w, 0});
    } else {
        upLoadFansData();
        attentionHeader_->beginRefreshing();
    }
}

// Both tables share this controller as data source and delegate, so the row methods tell them
// apart by address.
std::shared_ptr<kit::TableView> SocialListController::makeTable(double x, bool fans) {
    const double w = kit::Screen::main().width;
    auto table = std::make_shared<kit::TableView>(kit::Rect{x, 0, w, kit::Screen::main().height - 64});
    auto self = std::static_pointer_cast<SocialListController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->setTableFooterView(std::make_shared<kit::View>());
    table->backgroundColor = socialBackground();
    // Each table knows only its own cell class; cellForRow() must ask for the same identifier.
    if (fans) {
        table->registerCellClass<FansCell>(kFansCellId);
    } else {
        table->registerCellClass<AttentionCell>(kAttentionCellId);
    }
    containerScroll->addSubview(table);
    return table;
}

// ---- Loading ----

void SocialListController::upLoadAttentionData() {
    // The counter is set before load(), which reads it as the page to ask for. The old rows stay
    // on screen until the reply for page 1 comes.
    page = 1;
    load(false);
}

void SocialListController::upLoadFansData() {
    fansPage = 1;
    load(true);
}

void SocialListController::loadMoreAttentionData() {
    // Moved ahead of the request; the failure handler in load() takes the step back.
    ++page;
    load(false);
}

void SocialListController::loadMoreFansData() {
    ++fansPage;
    load(true);
}

// Both sides start again at page 1, because one change of relation can alter the follows list and
// the button of a fan's row.
void SocialListController::updateSocialList() {
    upLoadFansData();
    upLoadAttentionData();
}

void SocialListController::load(bool fans) {
    auto weak = weakSelf<SocialListController>(this);
    // Captured by value to compare with the counter when the reply comes. If page 3 is asked for
    // and a reload then sets the counter to 1, the reply for 3 meets 1 and is ignored.
    const std::int64_t asked = list(fans).page;
    AccountRequest::getUserRelationListWithOp_type(
        list(fans).opType, asked,
        [weak, fans, asked](const kit::Value& reply, const kit::Value&) {
            auto s = weak.lock();
            if (!s) return;
            List l = s->list(fans);
            // A reply to an older request (a reload went out since) is dropped.
            if (asked != l.page) return;
            // Page 1 starts the list afresh, while a later page is added below the rows already
            // there.
            if (asked == 1) {
                l.header->endRefreshing();
                l.rows = kit::Value::array();
            }
            const kit::Value& entries = reply[l.key];
            // Anything other than an array with entries counts as the end of the list.
            const bool any = entries.isArray() && entries.size() > 0;
            if (any) {
                for (const kit::Value& row : entries.arr()) l.rows.push(row);
                l.footer->endRefreshing();
            } else {
                l.footer->endRefreshingWithNoMoreData();
            }
            l.table->reloadData();
            if (l.noData) l.noData->hidden = true;
            // This tests the rows gathered so far, not the reply. An empty page 2 after 20 rows on
            // page 1 therefore only ends the footer, while an empty page 1 brings up the notice.
            if (l.rows.size() == 0) s->noNetworkWithtype(0, fans);
        },
        [weak, fans, asked](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s) return;
            List l = s->list(fans);
            if (asked != l.page) return;
            // The failed page is asked for again by the next load-more, never skipped.
            if (l.page > 1) --l.page;
            // Either control may have started the request, so both are ended.
            l.header->endRefreshing();
            l.footer->endRefreshing();
            s->noNetworkWithtype(1, fans);
        });
}

// Each list has one notice view, made on first need and kept; later calls only change its text and
// state.
void SocialListController::noNetworkWithtype(int type, bool fans) {
    List l = list(fans);
    const double w = kit::Screen::main().width;
    if (!l.noData) {
        l.noData = NoDataView::initWithFrame({0, 0, w, kit::Screen::main().height - 64}, l.table, l.emptyText);
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        // The controller holds the notice, which holds the recognizer and this closure, so a
        // strong pointer here would keep the controller alive for good.
        auto weak = weakSelf<SocialListController>(this);
        tap->addTarget(this, [weak, fans](kit::GestureRecognizer&) {
            auto s = weak.lock();
            if (!s) return;
            if (fans) {
                s->upLoadFansData();
            } else {
                s->upLoadAttentionData();
            }
        });
        l.noData->addGestureRecognizer(tap);
    }
    const bool failed = type == 1;
    // Only a failure can be retried by a tap; an empty list does not react.
    l.noData->userInteractionEnabled = failed;
    if (failed) {
        l.noData->setTextString("当前网络不可用，请检查");
        l.noData->clickToRefresh();
        l.noData->freshLabel->hidden = false;
    } else {
        l.noData->setTextString(l.emptyText);
        l.noData->showNodataView();
        if (l.noData->freshLabel) l.noData->freshLabel->hidden = true;
    }
    l.noData->hidden = false;
}

// ---- Rows ----

int SocialListController::numberOfRows(kit::TableView& table, int) {
    // A table other than fansTable counts as the follows list.
    return static_cast<int>(list(&table == fansTable.get()).rows.size());
}

std::optional<double> SocialListController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return SocialUserCell::kRowHeight;
}

std::shared_ptr<kit::TableViewCell> SocialListController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    const bool fans = &table == fansTable.get();
    auto cell = std::static_pointer_cast<SocialUserCell>(table.dequeueReusableCell(fans ? kFansCellId : kAttentionCellId));
    const kit::Value& row = list(fans).rows.arr()[static_cast<std::size_t>(ip.row)];
    cell->setUser(row);
    cell->tableView = fans ? fansTable : attentionTable;
    const std::int64_t relation = row["relation"].integerValue();
    auto& button = *cell->relationButton();
    // The two lists read the relation differently: a fan's row is selected for any value but 0, a
    // follows row only for 2. With relation 1 the button is selected among the fans and not among
    // the follows.
    const bool friends = fans ? relation != 0 : relation == 2;
    // fansClicked() later reads this state to choose between unfollow and follow, so it is more
    // than a matter of looks.
    button.setSelected(friends);
    const kit::Color accent = fans ? kit::Color::rgb(255, 132, 0) : kit::Color::rgb(153, 153, 153);
    // Cells are reused, so both outcomes set the fill and the border; otherwise a row could keep
    // the colours of the one shown before it.
    button.backgroundColor = friends ? colorWithHexString("#FFCD34", 1) : kit::Color::white();
    button.layer().borderColor = friends ? kit::Color::clear() : accent;
    auto weak = weakSelf<SocialListController>(this);
    // The cell passes its path at the time of the tap. Capturing ip here instead could point at
    // another row after a reload.
    cell->buttonEvent = [weak, fans](const kit::IndexPath& at, kit::Button& b) {
        auto s = weak.lock();
        if (!s) return;
        if (fans) {
            s->fansClicked(at, b);
        } else {
            s->attentionClicked(at);
        }
    };
    cell->lookUserInfo = [weak, fans](const kit::IndexPath& at) {
        if (auto s = weak.lock()) s->lookUserInfoWith(at, fans);
    };
    return cell;
}

void SocialListController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    lookUserInfoWith(ip, &table == fansTable.get());
}

void SocialListController::lookUserInfoWith(const kit::IndexPath& ip, bool fans) {
    const kit::Value& rows = list(fans).rows;
    auto nav = navigationController();
    // The rows may have changed since the cell was drawn, so a path outside them is ignored: with
    // 20 rows, 19 is the last one accepted.
    if (!nav || ip.row < 0 || ip.row >= static_cast<int>(rows.size())) return;
    auto page = std::make_shared<LookInfoViewController>();
    page->delegate = std::static_pointer_cast<SocialDelegate>(
        std::static_pointer_cast<SocialListController>(shared_from_this()));
    page->userID = rows.arr()[static_cast<std::size_t>(ip.row)]["uid"].stringValue();
    nav->pushViewController(page, true);
}

// ---- Follow and unfollow ----

void SocialListController::askUnfollow(const kit::Value& row) {
    // The sheet answers with a button index alone, so the row is kept here until then. Its
    // position would not do, as a reload may move it.
    cancelInfo = row;
    auto sheet = std::make_shared<kit::ActionSheet>(
        row["nickname"].stringValue(),
        std::static_pointer_cast<kit::ActionSheetDelegate>(std::static_pointer_cast<SocialListController>(shared_from_this())),
        "取消", "取消关注");
    sheet->showInView(view());
}

// No look at the button is needed, since a tap in this list always asks to unfollow.
void SocialListController::attentionClicked(const kit::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= static_cast<int>(attentionArr.size())) return;
    askUnfollow(attentionArr.arr()[static_cast<std::size_t>(ip.row)]);
}

void SocialListController::fansClicked(const kit::IndexPath& ip, kit::Button& button) {
    if (ip.row < 0 || ip.row >= static_cast<int>(fansArr.size())) return;
    const kit::Value& row = fansArr.arr()[static_cast<std::size_t>(ip.row)];
    // Selected, as set in cellForRow(), leads to the question; unselected follows at once with op
    // type 1.
    if (button.isSelected()) {
        askUnfollow(row);
    } else {
        relate(1, row["uid"].stringValue());
    }
}

void SocialListController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) {
    // Index 0 confirms the unfollow, sent as op type 2; other indexes send nothing.
    if (index == 0) relate(2, cancelInfo["uid"].stringValue());
}

// Takes op type 1 to follow and 2 to unfollow, one request at a time. Both handlers clear
// relating_; a new way out that forgot to do so would block all later taps on this screen.
void SocialListController::relate(int opType, const std::string& uid) {
    if (relating_) return;
    relating_ = true;
    auto weak = weakSelf<SocialListController>(this);
    AccountRequest::userRelationMakeWithOp_type(
        opType, uid,
        [weak, opType](const kit::Value&, const kit::Value& status) {
            auto s = weak.lock();
            if (!s) return;
            s->relating_ = false;
            if (status.intValue() == 1) {
                // The rows are not edited in place; the reload fetches the new relations and
                // counts.
                s->updateSocialList();
            } else {
                // A refusal is a plain notice; the rising bar is for rewards.
                kit::Toast::show(opType == 1 ? "关注失败,请重试" : "取消关注失败,请重试", kRefusedToastSeconds,
                                 kRefusedToastAboveBottom);
            }
        },
        [weak](const kit::HttpError&) {
            // A failed request shows no notice and only lets the next tap through.
            if (auto s = weak.lock()) s->relating_ = false;
        });
}

// ---- Pager ----

void SocialListController::selectIndex(std::int64_t index) {
    // On a screen 375 wide, index 0 scrolls to x = 0 and index 1 to x = 375.
    containerScroll->setContentOffset({static_cast<double>(index) * kit::Screen::main().width, 0});
}

void SocialListController::scrollViewDidScroll(kit::ScrollView& scroll) {
    // Only the pager may move the segment, so scrolling from another view is ignored.
    if (&scroll != containerScroll.get() || !segment) return;
    // The progress follows the finger in fractions: an offset of 187.5 on a 375 wide screen gives
    // 0.5, halfway between the titles.
    segment->setProgress(static_cast<float>(scroll.contentOffset().x / kit::Screen::main().width));
}

}  // namespace client
