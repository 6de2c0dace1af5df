#pragma once
// What a list view tells the screen that hosts it: a pull-down refresh, a
// request for the next page, the select-all state while choosing rows in
// edit mode, and a tapped row.  Every callback is optional; a host overrides
// the ones its lists send (hosts of paged lists need loadMoreData, hosts of
// editable lists isSelectAll).

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {
class View;
}  // namespace kit

namespace client {

class HotViewDelegate {
public:
    virtual ~HotViewDelegate() = default;

    // The list went back to page 1 and wants it; listType tells which list.
    virtual void dropViewDidBeginRefreshing(std::int64_t /*listType*/) {}
    // The list's page went up by one and wants it.
    virtual void loadMoreData(std::int64_t /*listType*/) {}
    // The same two, naming the list that sends them (hosts of several lists).
    virtual void dropViewDidBeginRefreshingView(std::int64_t /*listType*/, kit::View& /*list*/) {}
    virtual void loadMoreDataView(std::int64_t /*listType*/, kit::View& /*list*/) {}
    virtual void loadMoreDataWithPage(std::int64_t /*page*/) {}
    virtual void dropViewWillBeginRefreshing() {}
    // A moderator chose an action on a post (codes: 1 fine, 2 not fine,
    // 4 delete, 5 pin, 6 unpin); the host asks the back end.
    virtual void managePost(std::int64_t /*postID*/, std::int64_t /*handleType*/, const std::string& /*content*/,
                            const std::string& /*handlename*/, std::int64_t /*index*/) {}
    // A post row was tapped: the host opens the post.
    virtual void pushToDiscussDetail(std::int32_t /*postID*/, const std::string& /*userName*/, std::int32_t /*index*/,
                                     const std::string& /*postUID*/, const std::string& /*title*/,
                                     const std::string& /*content*/, bool /*isFinePost*/) {}
    // A topic link in a row was tapped.
    virtual void topicPushWithID(std::int64_t /*topicID*/, const std::string& /*topicTitle*/) {}
    // Edit mode: every row is chosen (true), or no longer every row (false).
    virtual void isSelectAll(bool /*all*/) {}
    // A row was tapped outside edit mode: uiInfo says which list
    // ({"type": listType}), dataInfo is the row's record.
    virtual void pushToNextControllerWithType(std::int64_t /*type*/, const kit::Value& /*uiInfo*/,
                                              const kit::Value& /*dataInfo*/) {}
};

}  // namespace client
