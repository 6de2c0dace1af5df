/*
 * Runs a three-tab room pager in which liveList points at the current tab and the list callbacks
 * act on it. Switching tabs moves that pointer and refreshes the tab if it is still empty.
 * Refresh, load-more and the reload on coming back all go through requestPage, whose reply
 * pageArrived merges into the list that asked. The same reply carries the user's own room state
 * (liveStatus, liveID, liveTime), which decides what the floating button and the two alerts do, so
 * a reply naming a room must come before an alert can resume or close one.
 */
#include "src/live/LiveListController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveAnchorController.h"
#include "src/live/LiveChooseController.h"
#include "src/net/LiveListModel.h"
#include "src/net/WebService.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

constexpr double kTabBarHeight = 40;
constexpr double kListTop = BaseViewController::kNavigationHeight + kTabBarHeight;
const char* const kListPage = "Live_List_Page";

}  // namespace

// Relies on shared_from_this, so the controller must already be owned by a shared_ptr; this cannot
// be called from a constructor.
std::shared_ptr<LiveListController> LiveListController::self() {
    return std::static_pointer_cast<LiveListController>(shared_from_this());
}

void LiveListController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    setTitle("直播列表");
    liveStatus = -2;
    chooseIndex = -1;

    segment = RovoSegment::lceSwitchCGRect({0, kNavigationHeight, w, kTabBarHeight}, 1);
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"全部", "正在直播", "回放"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    auto divider = std::make_shared<kit::View>(kit::Rect{0, 39.5, w, 0.5});
    divider->backgroundColor = kit::Color::rgb(230, 230, 230);
    segment->addSubview(divider);
    view()->addSubview(segment);

    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, kListTop, w, h - kListTop});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    scroll->pagingEnabled = true;
    scroll->scrollsToTop = false;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->setContentSize({3 * w, h - kListTop});
    view()->addSubview(scroll);
    // Each list sits one screen width further right. Its tag (300, 301 or 302) is how listAt finds
    // it and how typeOfList picks the type to request. No rooms are requested here; viewWillAppear
    // starts the first refresh.
    for (int i = 0; i < 3; ++i) {
        auto list = LiveListView::initWithFrame({i * w, 0, w, h - kListTop});
        list->tag = kFirstListTag + i;
        list->delegate = std::static_pointer_cast<HotViewDelegate>(self());
        scroll->addSubview(list);
        if (i == 0) liveList = list;
    }

    const kit::Rect v = view()->bounds();
    liveBtn = std::make_shared<kit::Button>(kit::Rect{v.width - 86, v.height - 86, 66, 66});
    liveBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
    liveBtn->titleLabel()->font = kit::Font::system(13);
    liveBtn->layer().cornerRadius = 33;
    liveBtn->setTitle("我要直播", kit::ControlState::Normal);
    // The controller owns the button, so a strong reference in the handler would form a cycle and
    // keep both alive.
    std::weak_ptr<LiveListController> weak = self();
    liveBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->liveAction();
    });
    liveBtn->hidden = true;
    view()->addSubview(liveBtn);
}

void LiveListController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    liveStatus = -2;
    if (!liveList) return;
    // With rows already loaded, only the page holding the last tapped room is asked for again, in
    // the list where it was tapped: section 17 gives 17 / 15 + 1 = page 2. An empty list gets a
    // full refresh instead.
    if (liveList->hasRows()) {
        auto tapped = chooseList_.lock();
        if (chooseIndex >= 0 && tapped) requestPage(tapped, chooseIndex / kPageSize + 1);
        return;
    }
    liveList->header->beginRefreshing();
}

void LiveListController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kListPage);
}

void LiveListController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kListPage);
}

std::shared_ptr<LiveListView> LiveListController::listAt(std::int64_t index) const {
    if (!scroll) return nullptr;
    // The cast yields null when no view has the tag or the view found is not a list, so callers
    // must check.
    return std::dynamic_pointer_cast<LiveListView>(scroll->viewWithTag(kFirstListTag + int(index)));
}

int LiveListController::typeOfList(const LiveListView& list) {
    switch (list.tag) {
        case kFirstListTag + 1: return 2;
        case kFirstListTag + 2: return 5;
        default: return 0;
    }
}

// Here and in loadMoreData the list's page counter is read but not changed: the list must hold the
// wanted page before it calls.
void LiveListController::dropViewWillBeginRefreshing() {
    if (liveList) requestDataWithPage(liveList->page);
}

void LiveListController::loadMoreData(std::int64_t) {
    if (liveList) requestDataWithPage(liveList->page);
}

void LiveListController::requestDataWithPage(std::int64_t page) {
    if (liveList) requestPage(liveList, page);
}

void LiveListController::requestPage(const std::shared_ptr<LiveListView>& list, std::int64_t page) {
    // The references are weak because the reply may come after the screen is gone. The page is
    // captured by value, since the list's counter may have moved on by then.
    std::weak_ptr<LiveListController> weak = self();
    std::weak_ptr<LiveListView> weakList = list;
    WebService::getLiveListWithPage(
        page, typeOfList(*list),
        [weak, weakList, page](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            auto l = weakList.lock();
            if (!s || !l) return;
            l->header->endRefreshing();
            if (reply.get("result").get("status").intValue() != 1) return;
            s->pageArrived(*l, page, reply);
        },
        [weak, weakList](const kit::HttpError&) {
            auto s = weak.lock();
            auto l = weakList.lock();
            if (!s || !l) return;
            l->header->endRefreshing();
            l->footer->endRefreshing();
            if (!l->hasRows() && s->liveList) s->liveList->noNetworkWithtype(1);
        });
}

void LiveListController::pageArrived(LiveListView& list, std::int64_t page, const kit::Value& reply) {
    // This is the reply's top-level status, the user's own broadcast state, not the result.status
    // tested in requestPage. The button appears at the first value other than -1 and -2 and is not
    // hidden again afterwards.
    liveStatus = reply.get("status").integerValue();
    if (liveStatus != -1 && liveStatus != -2) liveBtn->hidden = false;
    if (list.noDataView) list.noDataView->hidden = true;
    // Id and start time are taken together, so the wording chosen in showOrderMessage belongs to
    // the room that pushAnchor opens.
    if (reply.has("id")) {
        liveID = std::to_string(reply.get("id").integerValue());
        // An unparsable time reads as 0: the booking counts as overdue.
        liveTime = reply.get("showtime").integerValue() / 1000;
    }
    const kit::Value& rooms = reply.get("liveShowDetails");
    const std::size_t count = rooms.isArray() ? rooms.size() : 0;
    list.footer->endRefreshingForPage(count);
    // The list's counter decides here, not the page asked for: while it is 1 the reply replaces
    // all rows, and an empty or missing array empties the list.
    if (list.page == 1) {
        list.dataArray = rooms.isArray() ? rooms : kit::Value::array();
        if (list.dataArray.empty()) list.noNetworkWithtype(0);
    } else if (list.hasRows()) {
        auto& rows = list.dataArray.arr();
        // Page 3 starts at row 30. A list of 30 rows ends there, so the reply is appended; a list
        // of 45 already has that page, so its rows are overwritten and the rooms do not appear
        // twice.
        const std::size_t start = std::size_t(page - 1) * std::size_t(kPageSize);
        if (start < rows.size()) {
            // A page reloaded in place: only the rows the reply has are replaced.
            const std::size_t wanted = page < list.page ? std::size_t(kPageSize) : rows.size() - start;
            // Bounded by the page, the reply and the list, so neither array is read or written
            // past its end. With 45 rows and the counter at 3, a reply of 12 rooms for page 2
            // replaces rows 15 to 26 and leaves the rest.
            const std::size_t n = std::min({wanted, count, rows.size() - start});
            for (std::size_t i = 0; i < n; ++i) rows[start + i] = rooms.get(i);
        } else {
            for (std::size_t i = 0; i < count; ++i) rows.push_back(rooms.get(i));
        }
    }
    list.table->reloadData();
}

void LiveListController::selectIndex(std::int64_t index) {
    scroll->setContentOffset({double(index) * kit::Screen::main().width, 0}, false);
    // Called directly, so a tapped tab does not depend on scrollViewDidEndDecelerating to become
    // the current one.
    updateDataAtIndex(index);
}

void LiveListController::scrollViewDidScroll(kit::ScrollView& s) {
    if (&s != scroll.get() || !segment) return;
    // Progress is counted in pages: halfway between the second and third tab it is 1.5.
    segment->setProgress(float(s.contentOffset().x / kit::Screen::main().width));
}

void LiveListController::scrollViewDidEndDecelerating(kit::ScrollView& s) {
    if (&s != scroll.get()) return;
    const double width = s.frame().width;
    if (width <= 0) return;
    // Rounds to the nearest page. At width 375, offset 180 gives floor(-0.02) + 1 = 0 and offset
    // 200 gives floor(0.03) + 1 = 1. Without floor the cast would cut -0.02 to 0 and choose page
    // 1.
    updateDataAtIndex(std::int64_t(std::floor((s.contentOffset().x - width / 2) / width)) + 1);
}

void LiveListController::updateDataAtIndex(std::int64_t index) {
    auto list = listAt(std::clamp<std::int64_t>(index, 0, 2));
    if (!list) return;
    // Must come before the refresh, because dropViewWillBeginRefreshing asks for the page of
    // whatever liveList points at. Tabs that already have rows are shown as they are.
    liveList = list;
    if (!list->hasRows() && !list->header->isRefreshing()) list->header->beginRefreshing();
}

void LiveListController::pushToNextControllerWithType(std::int64_t, const kit::Value& uiInfo,
                                                      const kit::Value& dataInfo) {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    // Noted before the early returns below, so viewWillAppear can reload this room's page
    // whichever way the tap ends.
    chooseIndex = uiInfo.get("index").integerValue();
    chooseList_ = liveList;
    const LiveListModel model(dataInfo);
    if (model.liveStatus == LiveListModel::Recording) {
        kit::ProgressHUD::showErrorWithStatus("该直播正在录制中.");
        return;
    }
    if (model.liveStatus == LiveListModel::Ended) {
        kit::ProgressHUD::showErrorWithStatus("该直播已结束");
        return;
    }
    // The user's own room, if not past Live, is not opened in the viewer; a booked or live one
    // brings up its alert. This test and vodStyle below compare states by size, so renumbering
    // them would change both.
    if (model.liveStatus <= LiveListModel::Live && model.uid.stringValue() == Users::getUID()) {
        if (model.liveStatus == LiveListModel::Booked) showOrderMessage();
        if (model.liveStatus == LiveListModel::Live) showLiveMessage();
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "live", model.title.stringValue(),
                       kit::Value{{"vodStyle", model.liveStatus > LiveListModel::Live ? 1 : 0},
                                  {"liveModel", model.dataSource},
                                  {"orientation", model.orientation},
                                  {"liveID", std::to_string(model.liveID)},
                                  {"chatRoomId", model.uid.stringValue()}});
}

void LiveListController::liveAction() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    // The order alert belongs to 1 and the resume alert to -3. Every other value opens the set-up,
    // including -2 before a reply and the 0 that closeLive leaves.
    if (liveStatus == 1) {
        showOrderMessage();
    } else if (liveStatus == -3) {
        showLiveMessage();
    } else if (auto nav = navigationController()) {
        nav->pushViewController(std::make_shared<LiveChooseController>(), true);
    }
}

void LiveListController::showLiveMessage() {
    auto alert = std::make_shared<kit::AlertView>("提示", "您还有没关闭的直播，需要继续该直播吗?",
                                                  std::static_pointer_cast<kit::AlertViewDelegate>(self()), "继续",
                                                  std::vector<std::string>{"关闭直播"});
    alert->tag = kLiveAlertTag;
    alert->show();
}

void LiveListController::showOrderMessage() {
    // Both sides are whole seconds, and the exact start still counts as early: with liveTime 90, a
    // clock at 90 gives the early wording and 91 the overdue one.
    const auto now = std::int64_t(kit::Clock::now());
    const std::string message =
        now <= liveTime ? "您有一场预约直播，确定要提前开始吗?" : "您有一场过期的预约直播，确定要继续开始吗?";
    auto alert = std::make_shared<kit::AlertView>("提示", message,
                                                  std::static_pointer_cast<kit::AlertViewDelegate>(self()), "开始",
                                                  std::vector<std::string>{"取消"});
    alert->tag = kOrderAlertTag;
    alert->show();
}

void LiveListController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) {
    // Besides telling the user, this check protects closeLive, which dereferences liveID without
    // testing it.
    if (!liveID) {
        kit::ProgressHUD::showErrorWithStatus("该直播不存在");
        return;
    }
    if (index != 0 && index != 1) return;
    // The tag tells the two alerts apart. Button 0 goes on to the broadcaster screen in both;
    // button 1 closes the room in the live alert and does nothing in the order alert.
    if (alert.tag == kLiveAlertTag) {
        if (index == 0) {
            pushAnchor();
        } else {
            closeLive();
        }
    } else if (alert.tag == kOrderAlertTag && index == 0) {
        pushAnchor();
    }
}

void LiveListController::pushAnchor() {
    auto nav = navigationController();
    if (!nav || !liveID) return;
    auto anchor = std::make_shared<LiveAnchorController>();
    anchor->liveID = *liveID;
    // The chat room goes by the broadcaster's uid, matching the chatRoomId that viewers get from
    // the room's model.
    anchor->chatRoomId = Users::getUID();
    nav->pushViewController(anchor, true);
}

void LiveListController::closeLive() {
    std::weak_ptr<LiveListController> weak = self();
    WebService::updateLiveStatus(3, *liveID, [weak](kit::Value reply, kit::Value) {
        auto s = weak.lock();
        if (!s) return;
        // The close counts as done only when the reply gives back the 3 that was sent; otherwise
        // the reply's message is shown and liveStatus stays. Setting it to 0 stops the button from
        // offering the closed room before the refreshed list reports a new state.
        if (reply.get("status").intValue() == 3) {
            if (s->liveList) s->liveList->header->beginRefreshing();
            kit::ProgressHUD::showSuccessWithStatus("已关闭上一场直播");
            s->liveStatus = 0;
            return;
        }
        kit::ProgressHUD::showErrorWithStatus(reply.get("message").stringValue());
    }, [](const kit::HttpError&) {});
}

}  // namespace client
