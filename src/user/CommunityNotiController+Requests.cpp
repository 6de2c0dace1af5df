// The message centre's three list requests and what their replies do to
// the lists.  A list keeps its rows through a server error, a reply without
// rows and a failed request; a load-more that brings nothing back goes back
// to the page it was on, so the next one asks for the same page again.
#include "src/net/NewsRequest.h"
#include "src/net/WebService.h"
#include "src/user/CommunityNotiController.h"

namespace client {

namespace {

// Statuses -1 and -2: the service failed (the transport has said so).
bool serverError(const kit::Value& reply) { return reply["result"]["status"].intValue() < 0; }

// A reply that brings no page: the list stays, a load-more gives its page back.
void keepNoticeList(NoticeListView& list, bool append) {
    if (append && list.page > 1) --list.page;
    list.header->endRefreshing();
    list.footer->endRefreshing();
}

}  // namespace

void CommunityNotiController::fillList(NoticeListView& list, const kit::Value& rows, bool append) {
    // A page without a list of rows wipes nothing: only a list never
    // filled takes it as empty.
    if (!rows.isArray() && (append || !list.dataSource.isNull())) return keepNoticeList(list, append);
    list.footer->endRefreshingForPage(rows.isArray() ? rows.size() : 0);
    if (append) {
        if (!list.dataSource.isArray()) list.dataSource = kit::Value::array();
        for (const kit::Value& row : rows.arr()) list.dataSource.push(row);
    } else {
        list.header->endRefreshing();
        list.dataSource = rows.isArray() ? rows : kit::Value::array();
    }
    if (list.rows().size() > 0) {
        if (list.noDataView) list.noDataView->hidden = true;
    } else {
        list.noNetworkWithtype(0);
    }
    list.table->reloadData();
}

void CommunityNotiController::requestFailed(NoticeListView& list) {
    if (list.dataSource.isNull()) list.noNetworkWithtype(1);
    list.header->endRefreshing();
    list.footer->endRefreshing();
}

void CommunityNotiController::httpRequestWithType(int type) {
    auto held = self();
    const bool append = type == 1;
    WebService::getDiscussionPostsWithOp_type(
        9, notiView->page, 0, 0,
        [held, append](kit::Value reply, kit::Value) {
            if (serverError(reply)) return keepNoticeList(*held->notiView, append);
            fillList(*held->notiView, reply["postFollowTipDetail"], append);
        },
        [held, append](const kit::HttpError&) {
            if (append && held->notiView->page > 1) --held->notiView->page;
            requestFailed(*held->notiView);
        });
}

void CommunityNotiController::systemNotificationRequest(int type) {
    auto held = self();
    const bool append = type == 1;
    WebService::getDiscussionPostsWithOp_type(
        16, systemNoti->page, 0, 0,
        [held, append](kit::Value reply, kit::Value) {
            if (reply["result"]["status"].intValue() != 1) return keepNoticeList(*held->systemNoti, append);
            fillList(*held->systemNoti, reply["sysNotice"], append);
        },
        [held, append](const kit::HttpError&) {
            if (append && held->systemNoti->page > 1) --held->systemNoti->page;
            requestFailed(*held->systemNoti);
        });
}

void CommunityNotiController::newsCommentRequest() {
    auto held = self();
    NewsRequest::getNewsCommentsWithPage(
        newsView->page,
        [held](kit::Value reply, kit::Value) {
            NewsNotiView& list = *held->newsView;
            const bool append = list.page > 1;
            if (reply["result"]["status"].intValue() != 1) return keepNoticeList(list, append);
            fillList(list, reply["comments"], append);
        },
        [held](const kit::HttpError&) {
            NewsNotiView& list = *held->newsView;
            if (list.page > 1) --list.page;
            requestFailed(list);
        });
}

void CommunityNotiController::httpRequest() {
    // From page 1: the page reached would otherwise replace the whole list alone.
    notiView->page = 1;
    httpRequestWithType(0);
}

void CommunityNotiController::dropViewDidBeginRefreshing(std::int64_t listType) {
    if (listType == NoticeListView::kSystemNotices) {
        systemNotificationRequest(0);
    } else if (listType == NoticeListView::kPostReplies) {
        httpRequestWithType(0);
    } else {
        newsCommentRequest();
    }
}

void CommunityNotiController::loadMoreData(std::int64_t listType) {
    if (listType == NoticeListView::kSystemNotices) {
        systemNotificationRequest(1);
    } else if (listType == NoticeListView::kPostReplies) {
        httpRequestWithType(1);
    } else {
        newsCommentRequest();
    }
}

}  // namespace client
