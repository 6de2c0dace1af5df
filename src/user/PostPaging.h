#pragma once
// The paging of the post lists on the user's pages (my posts, another
// user's posts, the favourite posts): a reply for a page asked for before a
// later pull-down is dropped, a first page replaces the list, further pages
// are appended as they came, 14 rows or fewer end paging, and a failed
// load-more gives its page back.

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"
#include "src/posts/DiscussionView.h"
#include "src/ui/TugloadFooter.h"

namespace client {

class PostPaging {
public:
    // type 0 a first page, 1 the next one.  `request` sends it with the two
    // blocks; the reply reaches `arrived` or `failed` only while no later
    // first page was asked for.
    void send(int type, const std::function<void(Success, Failure)>& request,
              std::function<void(const kit::Value& reply)> arrived, std::function<void()> failed);

    // A page of posts ("postDetail"): a first page is null-cleaned into the
    // main and pinned arrays (clean) or shown as it came.
    static void arrived(DiscussionView& list, const kit::Value& posts, int type, bool clean);
    // The page a failed load-more asked for is asked for again next time.
    static void failed(DiscussionView& list, int type, std::int32_t& page);
    // The footer after a page: open while a full page came.
    static void endFooter(TugloadFooter& footer, const kit::Value& rows);

private:
    std::shared_ptr<std::uint64_t> round_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace client
