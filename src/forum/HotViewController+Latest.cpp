// The community home's latest page ("全部" / "关注"), the hot boards and the
// follow-boards pop-up, and the board tree it keeps stored.

#include <string>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/forum/HotViewController.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/session/BoardTreeRequest.h"
#include "src/session/CommunityFile.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kLatestChosen = kit::Color::rgb(255, 130, 0);
const kit::Color kLatestOther = kit::Color::rgb(51, 51, 51);
const kit::Color kLatestLine = kit::Color::rgb(230, 230, 230);

// The two filters are cached apart, so a failed refresh doesn't bring up the other filter's rows.
const char* latestCacheKey(bool all) { return all ? CommunityFile::kAllKey : CommunityFile::kFocusKey; }

}  // namespace

// ---- Board tree ----

void HotViewController::getCommunityTags() {
    // One fetch runs at a time. Both outcomes below clear the flag; a path that left it set would
    // block later fetches for the life of the screen.
    if (tagsInFlight_) return;
    tagsInFlight_ = true;
    std::weak_ptr<HotViewController> weak = self();
    BoardTreeRequest::fetch(
        [weak](const kit::Value& tree) {
            // The store's first write makes the file with the built-in tree;
            // the server's tree is written over it.
            CommunityFile::writeCommunityPlate(kit::Value());
            CommunityFile::writeCommunityPlate(tree);
            // The tree is stored even when the screen has gone. The flag and the reload are what
            // need the controller.
            if (auto s = weak.lock()) {
                s->tagsInFlight_ = false;
                s->plateView->reloadData();
            }
        },
        // An error reply or a root alone is no tree: the stored one stays.
        [weak] {
            if (auto s = weak.lock()) s->tagsInFlight_ = false;
        });
}

// ---- Hot boards ----

void HotViewController::getHotPlates() {
    std::weak_ptr<HotViewController> weak = self();
    WebService::getTagsOfCommunityWithOp_type(
        11, 0, 1,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            const kit::Value& answer = reply;
            const kit::Value& boards = answer["postTags"];
            // An error status, a missing list or an empty one changes nothing: the strip and the
            // stored boards keep what they had.
            if (!s || answer["result"]["status"].integerValue() != 1 || !boards.isArray() || boards.empty()) return;
            CommunityFile::storeData(boards, CommunityFile::kHotPlatesKey);
            s->showHotPlates(boards);
        },
        [](const kit::HttpError&) {});
}

void HotViewController::showHotPlates(const kit::Value& boards) {
    plateCollect->dataSource = boards;
    plateCollect->reloadData();
    // The pop-up exists from its first opening on. A fresh reply restarts it at the head of the
    // new list, and reloadData also moves that list on by one batch when it holds more than six
    // boards.
    if (focusRemindView) {
        focusRemindView->setDataSource(boards);
        focusRemindView->reloadData();
    }
}

void HotViewController::showFocusView() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    const kit::Value hotPlates = plateCollect->dataSource;
    if (!hotPlates.isArray() || hotPlates.empty()) {
        kit::ProgressHUD::showErrorWithStatus("暂时还没有热门专区");
        return;
    }
    // Built at the first opening and kept, as dismiss merely hides it. Its actions are added here
    // once; adding them at each opening would make one tap change the batch several times.
    if (!focusRemindView) {
        focusRemindView = FocusPlateView::initWithFrame({0, 0, kit::Screen::main().width, kit::Screen::main().height});
        std::weak_ptr<HotViewController> weak = self();
        focusRemindView->changePlatesBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto s = weak.lock()) s->changePlates();
        });
        // What was followed in the pop-up shows in the followed list once it closes.
        focusRemindView->onFollowsChangedClose = [weak] {
            // Under "全部" no refresh is needed, because switching to "关注" later asks for that list
            // anew anyway.
            auto s = weak.lock();
            if (s && !s->chooseAllFilter && s->focusView->header) s->focusView->header->beginRefreshing();
        };
        // The view may not be in a window, in which case the key window takes the pop-up.
        auto window = view()->window();
        if (!window) window = kit::Application::shared().keyWindow();
        if (window) window->addSubview(focusRemindView);
    }
    // The boards at hand go in first, so the card has tiles to show while the request is out. The
    // reply replaces them through showHotPlates.
    focusRemindView->setDataSource(hotPlates);
    getHotPlates();
    focusRemindView->show();
    // The batch is taken from dataSource, so this has to follow setDataSource. False puts the
    // tiles in place without the flight.
    focusRemindView->changeFocusWithAnimate(false);
}

void HotViewController::changePlates() {
    focusRemindView->show();
    focusRemindView->changeFocusWithAnimate(true);
}

// ---- Latest posts ----

void HotViewController::createFilterView() {
    const double w = kit::Screen::main().width;
    // The bar sits one screen width in from the scroller's left edge, so it moves sideways with
    // the second page.
    filterBar = std::make_shared<kit::View>(kit::Rect{w, 0, w, kFilterHeight});
    filterBar->backgroundColor = kit::Color::white();
    std::weak_ptr<HotViewController> weak = self();
    const char* titles[] = {"全部", "关注"};
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_shared<kit::Button>(kit::Rect{w / 2 * i, 0, w / 2, kFilterHeight});
        // latestFilterAction looks the buttons up by kAllFilterTag and kFocusFilterTag, so the
        // second constant has to be the first plus one.
        button->tag = kAllFilterTag + i;
        button->setTitle(titles[i], kit::ControlState::Normal);
        // The first button starts in the chosen colour, which matches the list as long as
        // chooseAllFilter is true when the bar is made.
        button->setTitleColor(i == 0 ? kLatestChosen : kLatestOther, kit::ControlState::Normal);
        button->titleLabel()->font = kit::Font::system(14);
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& b) {
            if (auto s = weak.lock()) s->latestFilterAction(static_cast<kit::Button&>(b));
        });
        filterBar->addSubview(button);
    }
    // The line ends at 40 and the divider runs from 12.5 to 27.5, centred in a height of 40. These
    // numbers don't follow kFilterHeight.
    auto bottomLine = std::make_shared<kit::View>(kit::Rect{0, 39.5, w, 0.5});
    bottomLine->backgroundColor = kLatestLine;
    filterBar->addSubview(bottomLine);
    auto divider = std::make_shared<kit::View>(kit::Rect{w / 2, 12.5, 0.5, 15});
    divider->backgroundColor = kLatestLine;
    filterBar->addSubview(divider);
    scroll->addSubview(filterBar);
}

void HotViewController::dropViewDidBeginRefreshingView(std::int64_t, kit::View& list) {
    // Both lists report here and are told apart by address; the list type is ignored. Request type
    // 0 asks for the first page and 1 for the next.
    if (&list == focusView.get()) latestRequestWithType(0);
    if (&list == discussView.get()) recommendRequestWithType(0);
}

void HotViewController::loadMoreDataView(std::int64_t, kit::View& list) {
    if (&list == focusView.get()) latestRequestWithType(1);
    if (&list == discussView.get()) recommendRequestWithType(1);
}

void HotViewController::latestFilterAction(kit::Button& button) {
    const bool all = button.tag == kAllFilterTag;
    // A tap on the filter already chosen does nothing, so it doesn't reload the list.
    if (all == chooseAllFilter) return;
    // Set before the request below, which reads it to choose the service call and the cache key.
    chooseAllFilter = all;
    for (int tag : {kAllFilterTag, kFocusFilterTag}) {
        if (auto b = std::dynamic_pointer_cast<kit::Button>(filterBar->viewWithTag(tag))) {
            b->setTitleColor((tag == kAllFilterTag) == all ? kLatestChosen : kLatestOther);
        }
    }
    // A refresh still out belongs to the other filter: ask again at once.
    if (focusView->header->isRefreshing()) {
        // The new ticket makes the earlier one stale, so the other filter's late reply is dropped.
        latestRequestWithType(0);
    } else {
        focusView->header->beginRefreshing();
    }
}

void HotViewController::latestRequestWithType(int type) {
    cancelRecord();
    if (type == 0) {
        focusPage = 1;
        // The strip has nothing at all yet (not even a cached list).
        if (!plateCollect->dataSource.isArray()) getHotPlates();
    } else if (focusView->header && focusView->header->isRefreshing()) {
        // The refresh on its way brings page 1 again: no page 2 on top of it.
        focusView->loadMoreFailed();
        focusView->footer->endRefreshing();
        // focusPage is left as it is, since no request went out.
        return;
    } else {
        // Counted up before the request leaves. After page 2 a pull asks for page 3, and if that
        // fails latestFailed sets the counter back to 2 from the ticket.
        focusPage += 1;
    }
    // Read once, so the cache key in the ticket and the service call below belong to the same
    // filter even if it changes while the request is out.
    const bool all = chooseAllFilter;
    const HomeListRequests::Ticket ticket = latestRequests_.issue(focusPage, latestCacheKey(all));
    std::weak_ptr<HotViewController> weak = self();
    auto success = [weak, ticket](kit::Value reply, kit::Value) {
        auto s = weak.lock();
        // A superseded reply touches neither rows, spinners nor the page counter; those now belong
        // to the newer request.
        if (!s || !s->latestRequests_.isCurrent(ticket)) return;
        // An error status in a reply is handled like a failed connection.
        if (reply["result"]["status"].integerValue() != 1) {
            s->latestFailed(ticket.page);
            return;
        }
        s->handleLatestData(ticket, reply["postDetail"]);
    };
    auto failure = [weak, ticket](const kit::HttpError&) {
        auto s = weak.lock();
        if (s && s->latestRequests_.isCurrent(ticket)) s->latestFailed(ticket.page);
    };
    if (all) {
        WebService::getDiscussionPostsWithOp_typeOrder(1, focusPage, 0, 1, success, failure);
    } else {
        kit::Analytics::event("Forum_Follow_Refresh_Page", std::to_string(focusPage));
        WebService::getFocusPlatePostsWithPageID(focusPage, success, failure);
    }
}

void HotViewController::endFooter(TugloadBackFooter* footer, std::size_t count) {
    if (!footer) return;
    footer->endRefreshingForPage(count);
}

void HotViewController::handleLatestData(const HomeListRequests::Ticket& ticket, const kit::Value& reply) {
    // A reply without a post array counts as an empty page.
    const kit::Value posts = reply.isArray() ? reply : kit::Value::array();
    const std::int64_t page = ticket.page;
    DiscussionView& list = *focusView;
    if (page < 2) {
        list.discussDataProcess(posts, 0);
        // An empty first page is stored too, so a later failure doesn't bring back posts that the
        // server no longer lists.
        latestRequests_.cacheFirstPage(ticket, true, posts);
        // An earlier failure may have left this view showing. It is hidden first, and an empty
        // page then asks for its own state, type 3.
        if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
        if (posts.empty()) {
            list.noNetworkWithtype(3);
            // The same view can serve several empty refreshes. Without the check each one would
            // add another action, and a single tap would run showFocusView more than once.
            if (list.noNetoworkVew && list.noNetoworkVew->focusBtn &&
                !list.noNetoworkVew->focusBtn->hasActions(kit::ControlEvent::TouchUpInside)) {
                std::weak_ptr<HotViewController> weak = self();
                list.noNetoworkVew->focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
                    if (auto s = weak.lock()) s->showFocusView();
                });
            }
        }
        if (list.header) list.header->endRefreshing();
        endFooter(list.footer.get(), posts.size());
    } else {
        for (const kit::Value& p : posts.arr()) {
            // The reply is const, so the nulls are converted in a copy of the post before it joins
            // the rows.
            kit::Value post = p;
            CommonUtils::convertNullData(post);
            list.latestArray.push(std::move(post));
        }
        // An empty page leaves paging open; the next pull asks for the page after it.
        if (posts.empty()) {
            if (list.footer) list.footer->endRefreshing();
        } else {
            endFooter(list.footer.get(), posts.size());
        }
    }
    // Only a first page is shown with animation; further pages are added to rows already on
    // screen.
    list.showDiscussViewWithAnimate(page == 1);
}

void HotViewController::latestFailed(std::int64_t page) {
    DiscussionView& list = *focusView;
    // Both ends are released whichever page failed, so that neither spinner keeps turning.
    if (list.header) list.header->endRefreshing();
    if (list.footer) list.footer->endRefreshing();
    if (page > 1) {
        // The rows stay; the same page is asked for again next time.
        focusPage = page - 1;
        list.loadMoreFailed();
        return;
    }
    // A failed first page falls back on the rows that handleLatestData stored for the chosen
    // filter. Without a stored array the list is emptied.
    const kit::Value cached = CommunityFile::getHotDataWithKey(latestCacheKey(chooseAllFilter));
    list.discussDataProcess(cached.isArray() ? cached : kit::Value::array(), 0);
    if (!list.latestArray.empty()) {
        if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
        list.showDiscussViewWithAnimate(false);
    } else {
        list.showDiscussViewWithAnimate(false);
        // The failed state, type 1, appears only when the cache gave no rows to show.
        list.noNetworkWithtype(1);
    }
}

}  // namespace client
