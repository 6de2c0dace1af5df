/*
 * Feeds a group's items to a list view and opens the ones tapped. The list reports a pull or a
 * further page through the delegate calls, and both end in requestData, which takes the page
 * number from the list itself and hands the reply back to it. A tap comes in as a type number that
 * picks the page to open.
 */
#include "src/news/NewsGroupController.h"

#include "kit/foundation/Screen.h"
#include "src/net/NewsRequest.h"
#include "src/news/NewsItemOpener.h"
#include "src/news/NewsLocalModel.h"
#include "src/ui/WeakSelf.h"

namespace client {

void NewsGroupController::viewDidLoad() {
    NewsCommonController::viewDidLoad();
    // Unlike the other news screens this one keeps the base's bar.
    if (navigationView) navigationView->hidden = false;
    setTitle(groupTitle);
    const kit::Screen& s = kit::Screen::main();
    newsView = HomeNewsView::initWithFrame({0, kNavigationHeight, s.width, s.height - kNavigationHeight}, "");
    // The delegate is in place before the first pull starts, so that pull can reach requestData.
    newsView->delegate = weakSelf<NewsGroupController>(this);
    view()->addSubview(newsView);
    view()->bringSubviewToFront(navigationView);
    newsView->beginPullRefresh();
}

void NewsGroupController::viewDidAppear(bool animated) {
    NewsCommonController::viewDidAppear(animated);
    // The page transition comes back only with this screen's next push.
    if (auto nav = navigationController()) NewsCommonController::releaseNavigationDelegate(*nav);
}

void NewsGroupController::requestData() {
    auto weak = weakSelf<NewsGroupController>(this);
    // The page is fixed when the request is made. If page 3 fails, the list steps back to 2 only
    // while it still stands at 3; a refresh that has changed the number since then is left alone.
    const std::int32_t page = newsView->currentPage;
    NewsRequest::getGroupNewsWithgroupID(
        groupID, page,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s || reply.get("result").get("status").intValue() != 1) return;
            const kit::Value& clist = reply.get("clist");
            // The list is handed a dictionary in either case, an empty one when the reply has
            // none.
            s->newsView->setData(clist.isDict() ? clist : kit::Value::dict());
            s->newsView->header->endRefreshing();
        },
        [weak, page](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s) return;
            // The page that did not come is asked for again by the next pull.
            if (page >= 2 && s->newsView->currentPage == page) s->newsView->currentPage = page - 1;
            if (s->newsView->header->isRefreshing()) s->newsView->header->endRefreshing();
            if (s->newsView->footer->isRefreshing()) s->newsView->footer->endRefreshing();
        });
}

void NewsGroupController::pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo,
                                                       const kit::Value& dataInfo) {
    switch (type) {
        case 0:
        case 6:
            // Articles go into the read history before their page is pushed; the other types are
            // not recorded here.
            NewsLocalModel::writeLocalNewshistoryID(dataInfo.get("id").intValue(), dataInfo.get("title").stringValue());
            pushArticlePage(uiInfo, dataInfo, uiInfo.has("cycle") ? 0 : 1, 1);
            break;
        case 1: NewsItemOpener::openWebPage(*this, uiInfo, dataInfo); break;
        case 2: NewsItemOpener::openLive(*this, uiInfo); break;
        case 3: NewsItemOpener::openPost(*this, dataInfo); break;
        case 5: NewsItemOpener::openImageNews(weakSelf<NewsGroupController>(this).lock(), dataInfo); break;
        default: break;
    }
}

}  // namespace client
