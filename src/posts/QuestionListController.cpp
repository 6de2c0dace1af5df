/*
 * Fills the list view with pages from the web service and opens the question that is tapped. The
 * page counter lives in the list view, which changes it before calling back, so a refresh and a
 * load-more both come down to the same request here. The reply then updates the view's rows, ends
 * its header and footer and picks the empty or failed state.
 */
#include "src/posts/QuestionListController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/net/WebService.h"
#include "src/session/RankingFile.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void QuestionListController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("问答精选");
    RankingFile::writeRankingFile();
    const kit::Screen& screen = kit::Screen::main();
    list = QuestionSelectionView::initWithFrame(
        {0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    list->delegate = std::static_pointer_cast<HotViewDelegate>(
        std::static_pointer_cast<QuestionListController>(shared_from_this()));
    view()->addSubview(list);
    requestPage();
}

void QuestionListController::dropViewDidBeginRefreshing(std::int64_t) { requestPage(); }

void QuestionListController::loadMoreData(std::int64_t) { requestPage(); }

// The page number is captured with the request, so the reply is handled as the page that was asked
// for even if the counter has moved since. The weak pointer lets a late reply find the screen gone
// and do nothing.
void QuestionListController::requestPage() {
    auto weak = weakSelf<QuestionListController>(this);
    const std::int64_t page = list->page;
    WebService::getQuestionListWithType(
        1, 0, page, 0,
        [weak, page](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            s->list->header->endRefreshing();
            const kit::Value& rows = reply.get("questions");
            // Old rows stay on screen until page 1 has answered; later pages append.
            if (page == 1) s->list->dataArray = kit::Value::array();
            if (rows.isArray()) {
                for (const kit::Value& row : rows.arr()) s->list->dataArray.push(row);
            }
            if (!rows.isArray() || rows.empty()) {
                s->list->footer->endRefreshingWithNoMoreData();
            } else {
                s->list->footer->endRefreshing();
            }
            if (s->list->dataArray.empty()) s->list->noNetworkWithtype(0);
            else if (s->list->noNetoworkVew) s->list->noNetoworkVew->hidden = true;
            s->list->showQuestionViewWithAnimate(page == 1);
        },
        [weak, page](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s) return;
            s->list->header->endRefreshing();
            s->list->footer->endRefreshing();
            // Steps back so the next load-more asks for the failed page again: after page 3 fails
            // the counter is 2, and loadMore raises it to 3.
            if (page > 1) s->list->page = page - 1;
            if (s->list->dataArray.empty()) s->list->noNetworkWithtype(1);
        });
}

void QuestionListController::pushToNextControllerWithType(std::int64_t, const kit::Value&, const kit::Value& row) {
    auto nav = navigationController();
    if (!nav) return;
    const std::int64_t id = kit::leadingInteger(row.get("id").stringValue());
    bool liked = false;
    const kit::Value likedIDs = RankingFile::returnQuestionIDs();
    for (const kit::Value& done : likedIDs.arr()) {
        liked = liked || kit::leadingInteger(done.stringValue()) == id;
    }
    ScreenRouter::push(*nav, "questionDetail", "",
                       kit::Value{{"questionID", std::to_string(id)},
                                  {"isZan", liked},
                                  {"favourites", row.get("favourites")},
                                  {"comments", row.get("comments").stringValue()}});
}

}  // namespace client
