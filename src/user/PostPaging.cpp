/*
 * Keeps paged post lists consistent when replies come late or fail. send() stamps each request
 * with the current round and lets its reply through only if the round still stands; arrived() and
 * failed() then bring the rows, header, footer and empty view into line.
 */
#include "src/user/PostPaging.h"

#include <utility>

namespace client {

void PostPaging::send(int type, const std::function<void(Success, Failure)>& request,
                      std::function<void(const kit::Value&)> arrived, std::function<void()> failed) {
    // Only a first page opens a new round. A load-more sent in round 1 is dropped if a pull-down
    // has made it 2 before the reply comes.
    if (type == 0) ++*round_;
    const std::uint64_t round = *round_;
    // The blocks share the counter, so a late reply can still compare rounds after this object is
    // gone.
    std::shared_ptr<std::uint64_t> current = round_;
    request(
        [current, round, arrived = std::move(arrived)](kit::Value reply, kit::Value) {
            if (*current == round) arrived(reply);
        },
        [current, round, failed = std::move(failed)](const kit::HttpError&) {
            if (*current == round) failed();
        });
}

void PostPaging::endFooter(TugloadFooter& footer, const kit::Value& rows) {
    // A reply that is not an array counts as 0 rows.
    footer.endRefreshingForPage(rows.isArray() ? rows.size() : 0);
}

void PostPaging::arrived(DiscussionView& list, const kit::Value& posts, int type, bool clean) {
    endFooter(*list.footer, posts);
    if (type == 1) {
        if (posts.isArray() && !posts.empty()) {
            // Rows can only be pushed onto an array, and the list may still be null.
            if (!list.latestArray.isArray()) list.latestArray = kit::Value::array();
            for (const kit::Value& post : posts.arr()) list.latestArray.push(post);
        } else {
            list.footer->endRefreshing();
        }
    } else {
        if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
        list.header->endRefreshing();
        if (clean) {
            list.discussDataProcess(posts, 0);
        } else {
            // Another user's page is shown as it came; without a list it has none.
            list.latestArray = posts.isArray() ? posts : kit::Value();
        }
    }
    // The whole list decides here, not the page that came: an empty further page leaves the
    // earlier rows on show.
    if (list.latestArray.isArray() && !list.latestArray.empty()) {
        if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
    } else {
        list.noNetworkWithtype(0);
    }
    list.discussTable->reloadData();
}

void PostPaging::failed(DiscussionView& list, int type, std::int32_t& page) {
    if (type == 1) {
        // Gives back the page number but never goes below 1: a failed page 3 leaves 2.
        if (page > 1) --page;
        list.loadMoreFailed();
    }
    list.header->endRefreshing();
    list.footer->endRefreshing();
    // Null means there is no list to show; an array, even an empty one, keeps the view it has.
    if (list.latestArray.isNull()) list.noNetworkWithtype(1);
}

}  // namespace client
