#pragma once
// What a list view tells the screen that hosts it: a pull-down refresh, a
// request for the next page, the select-all state while choosing rows in
// edit mode, and a tapped row.  Every callback is optional; a host overrides
// the ones its lists send (hosts of paged lists need loadMoreData, hosts of
// editable lists isSelectAll).

#include <cstdint>

#include "kit/foundation/Value.h"

namespace client {

class HotViewDelegate {
public:
    virtual ~HotViewDelegate() = default;

    // The list went back to page 1 and wants it; listType tells which list.
    virtual void dropViewDidBeginRefreshing(std::int64_t /*listType*/) {}
    // The list's page went up by one and wants it.
    virtual void loadMoreData(std::int64_t /*listType*/) {}
    // Edit mode: every row is chosen (true), or no longer every row (false).
    virtual void isSelectAll(bool /*all*/) {}
    // A row was tapped outside edit mode: uiInfo says which list
    // ({"type": listType}), dataInfo is the row's record.
    virtual void pushToNextControllerWithType(std::int64_t /*type*/, const kit::Value& /*uiInfo*/,
                                              const kit::Value& /*dataInfo*/) {}
};

}  // namespace client
