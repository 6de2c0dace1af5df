/*
 * Sets up the common parts of a board page: the post list, refresh header and footer, post button
 * and state view. A pull or a tap on the failed state goes through drop, and the footer through
 * loadMore; both stop a playing voice and then call discussRequestWithType, with 0 for a refresh
 * and 1 for a further page. That method is empty at this level, so the actual loading has to come
 * from a subclass. Changing the order or the type clears the lists and starts the refresh header,
 * which leads back to drop.
 */
#include "src/forum/DiscussBaseController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "src/media/ZHRecordTool.h"
#include "src/session/LoginGate.h"
#include "src/session/SearchHistoryFile.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kEarlyLoad = 300;
constexpr double kStateBlock = 72;
const kit::Color kBoardListGrey = kit::Color::rgb(245, 245, 245);

}  // namespace

void DiscussBaseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto weak = weakSelf<DiscussBaseController>(this);
    // The observer holds the page weakly, so being registered does not keep a closed board alive.
    stopVoiceToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        "ResignActiveStopVoice", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->cancelRecord();
        });
    naviBackImageView->setFrame({10, 34, 18, 16});
    back_Btn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    view()->bringSubviewToFront(navigationView);

    discussionPage = 1;
    initView();

    const kit::Screen& screen = kit::Screen::main();
    distributeBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    distributeBtn->setFrame({screen.width - 82, screen.height - 81, 69, 69});
    distributeBtn->setBackgroundImage(kit::Image::named("di_post_default", {69, 69}));
    distributeBtn->setBackgroundImage(kit::Image::named("di_post_click", {69, 69}), kit::ControlState::Highlighted);
    distributeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->distribute();
    });
    // Added after initView so that the button lies above the list and the overlay created there.
    view()->addSubview(distributeBtn);

    recordVisit();
}

void DiscussBaseController::recordVisit() {
    // A board without a name is not recorded, so nothing changed either.
    if (tagID <= 0 || platename.empty()) return;
    if (!SearchHistoryFile::hasScanPlateHistoryWithName(platename, tagID)) {
        kit::NotificationCenter::defaultCenter().post(kVisitedChanged);
    }
}

void DiscussBaseController::initView() {
    const kit::Screen& screen = kit::Screen::main();
    const kit::Rect bounds = view()->bounds();
    // Needs a controller already owned by a shared_ptr, so this cannot run from a constructor.
    auto self = std::static_pointer_cast<DiscussBaseController>(shared_from_this());

    headerView = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width, kHeaderHeight));

    discussView = DiscussionView::initWithFrame(bounds, false, false);
    discussView->backgroundColor = kBoardListGrey;
    discussView->hideTopView = true;
    discussView->delegate = std::static_pointer_cast<HotViewDelegate>(self);
    discussView->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self);
    discussView->discussTable->scrollsToTop = true;
    discussView->tagID = tagID;
    view()->addSubview(discussView);

    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &DiscussBaseController::loadMore);
    footer->setNormalRefreshOffY(kEarlyLoad);
    discussView->discussTable->setRefreshFooter(footer);

    scroll = std::make_shared<kit::ScrollView>(bounds);
    // This view covers the list at the same bounds; if it took touches, the posts beneath could be
    // neither tapped nor scrolled.
    scroll->userInteractionEnabled = false;
    scroll->scrollsToTop = false;
    view()->addSubview(scroll);

    // The icon starts turning at once; its block runs when the 0.3 s start
    // completes, after the subclass has built, so the first page loads
    // without a pull.
    refreshHeader = TimeLineRefreshHeader::refreshHeaderWithCenter({screen.width - 90, -20});
    refreshHeader->setScrollView(discussView->discussTable);
    std::weak_ptr<DiscussBaseController> weak = self;
    // The controller keeps the header and the header keeps this block, so a strong capture would
    // tie them in a cycle.
    refreshHeader->refreshingBlock = [weak] {
        if (auto s = weak.lock()) s->drop();
    };
    view()->addSubview(refreshHeader);
    refreshHeader->beginRefreshing();
}

void DiscussBaseController::viewWillAppear(bool animated) {
    if (auto tabs = tabBarController()) hideBadgeOnItemIndex(*tabs->tabBar(), 1);
    BaseViewController::viewWillAppear(animated);
}

void DiscussBaseController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Forum_Page");
}

void DiscussBaseController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Null until a player has been handed to getCurrentVoiceView, hence the test.
    if (currentVoiceView_) currentVoiceView_->stopNetPlayVoice();
    kit::Analytics::pageEnd("Forum_Page");
}

void DiscussBaseController::cancelRecord() {
    if (currentVoiceView_) currentVoiceView_->stopNetPlayVoice();
}

// Type 0 is an empty board, any other value a failed load. The view is made once and reused, so
// each branch must set whatever the other may have left: text, tap and reload label.
void DiscussBaseController::noNetworkWithtype(int type) {
    const kit::Screen& screen = kit::Screen::main();
    if (!noNetworkView) {
        noNetworkView = NoDataView::initWithFrame({0, kStateTop, screen.width, screen.height - kStateTop}, view(),
                                                  "暂时还没有数据噢～");
        noNetworkView->imageView->hidden = true;
        // Keeps the post button above the state view, so a post can still be started from an empty
        // board.
        if (distributeBtn) view()->insertSubviewBelow(noNetworkView, distributeBtn);
        // One reload tap, on the state view only, live in the failed state.
        refreshTap_ = std::make_shared<kit::TapGestureRecognizer>();
        auto weak = weakSelf<DiscussBaseController>(this);
        refreshTap_->addTarget(noNetworkView, [weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->drop();
        });
        noNetworkView->addGestureRecognizer(refreshTap_);
    }
    // Scrolling stays off until code outside this method turns it on again.
    discussView->discussTable->scrollEnabled = false;
    const double h = noNetworkView->frame().height;
    // Centres the text block: in a view 600 points high it runs from 264 to 336, and the reload
    // label of the failed state starts at 336.
    const kit::Rect block{0, (h - kStateBlock) / 2, screen.width, kStateBlock};
    if (type != 0) {
        noNetworkView->setTextString("当前网络不可用，请检查");
        noNetworkView->clickToRefresh();
        // Only the failed state reloads on a tap; the empty state switches the same recogniser
        // off.
        refreshTap_->enabled = true;
        noNetworkView->freshLabel->hidden = false;
        noNetworkView->freshLabel->setFrame({screen.width / 2 - 50, block.maxY(), 100, 30});
    } else {
        noNetworkView->setTextString("暂时还没有数据噢～");
        noNetworkView->showNodataView();
        refreshTap_->enabled = false;
        // The label may be null in this state, whereas the failed branch uses it only after
        // clickToRefresh.
        if (noNetworkView->freshLabel) {
            noNetworkView->freshLabel->hidden = true;
            noNetworkView->freshLabel->setFrame({screen.width / 2 - 50, block.maxY() + 10, 100, 30});
        }
    }
    noNetworkView->imageView->hidden = true;
    noNetworkView->backView->setFrame(block);
    noNetworkView->textLabel->setFrame({0, 0, block.width, block.height});
    noNetworkView->hidden = false;
}

// The refresh block and the reload tap share this entry. The 2 has no effect here, as the
// receiving method leaves its parameter unnamed.
void DiscussBaseController::drop() { dropViewDidBeginRefreshing(2); }

void DiscussBaseController::loadMore() { loadMoreData(2); }

void DiscussBaseController::dropViewDidBeginRefreshing(std::int64_t) {
    cancelRecord();
    discussRequestWithType(0, *discussView);
}

void DiscussBaseController::loadMoreData(std::int64_t) {
    cancelRecord();
    // Raised before the request so that the request sees the page it is to fetch: the first load
    // after page 1 finds 2.
    discussionPage += 1;
    discussRequestWithType(1, *discussView);
}

void DiscussBaseController::discussRequestWithType(int, DiscussionView&) {}

void DiscussBaseController::distribute() {
    // A true result ends the action here, before the event is counted or any screen is pushed.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    kit::Analytics::event("Forum_Begin_WritePost");
    // Made on the first use and then kept, which is why the board and the delegate are set again
    // on every opening.
    if (!distributeController) distributeController = std::make_shared<DiscussDistributeController>();
    distributeController->tagID = tagID;
    distributeController->platename = platename;
    distributeController->delegate = weakSelf<DiscussBaseController>(this);
    if (auto nav = navigationController()) nav->pushViewController(distributeController, true);
}

void DiscussBaseController::postsFilter(kit::Button& sender) {
    cancelRecord();
    // Leaves before the button is disabled; past that point it could be left disabled with no
    // filter to show.
    if (!postsFilterView) return;
    sender.setEnabled(false);
    if (postsFilterView->hidden) {
        postsFilterView->show();
    } else {
        postsFilterView->dismiss();
    }
    auto button = std::static_pointer_cast<kit::Button>(sender.shared_from_this());
    // The animation changes nothing; its completion is what matters, enabling the button again so
    // that quick taps do not toggle the filter repeatedly. The captured pointer keeps the button
    // alive until then.
    kit::View::animate(0.3, [] {}, [button](bool) { button->setEnabled(true); });
}

// Empties all three lists, since their posts belong to the previous filter, then lets the header
// trigger a type 0 request through drop.
void DiscussBaseController::restartList() {
    discussView->hotArray = kit::Value::array();
    discussView->latestArray = kit::Value::array();
    discussView->topArray = kit::Value::array();
    refreshHeader->beginRefreshing();
}

void DiscussBaseController::postFilterIndex(std::int64_t order) {
    // Flipped before the comparison, so picking the order already in use still changes the button
    // but loads nothing.
    if (postsFilterBtn) postsFilterBtn->setSelected(!postsFilterBtn->isSelected());
    if (discussView->orderStyle == order) return;
    discussView->orderStyle = order;
    restartList();
}

void DiscussBaseController::postTypeIndex(std::int64_t fineOnly) {
    if (postsFilterBtn) postsFilterBtn->setSelected(!postsFilterBtn->isSelected());
    // Any non-zero value selects the fine posts, zero the main list.
    const std::int64_t style = fineOnly ? DiscussionView::kStyleFine : DiscussionView::kStyleMain;
    if (discussView->postStyle == style) return;
    discussView->postStyle = style;
    restartList();
}

void DiscussBaseController::showAchivement(const kit::Value& reply) { AwardHook::showAchivement(view(), reply); }

void DiscussBaseController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                                const std::string& postUID, const std::string& title,
                                                const std::string& content, bool isFinePost) {
    auto nav = navigationController();
    if (!nav) return;
    // The author's name forms the title: "abc" gives "abc的主题". The other values travel as
    // parameters.
    ScreenRouter::pushTitled(*nav, "post", kit::text::format("%s的主题", userName.c_str()),
                              kit::Value{{"postID", postID},
                                         {"index", index},
                                         {"postUID", postUID},
                                         {"title", title},
                                         {"content", content},
                                         {"isFinePost", isFinePost}});
}

void DiscussBaseController::selectTag(std::int64_t id, const std::string& name) {
    auto nav = navigationController();
    // A tag without a board (id 0) has no page to open.
    if (!nav || id <= 0) return;
    // The name serves twice, as the screen's title and as the new board's platename.
    ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", id}, {"platename", name}});
}

// Remembers just the latest player, so cancelRecord and viewDidDisappear stop that one; replacing
// it does not stop the one before.
void DiscussBaseController::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    currentVoiceView_ = player;
}

}  // namespace client
