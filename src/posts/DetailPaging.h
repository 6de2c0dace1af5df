#pragma once
// The post detail's pages of floors, 15 a page: which page a floor number
// opens, which page each pull, load-more or pick asks for, and the known
// page count, which never goes down while the screen lives.  The page on
// screen changes only when a page arrives, so a failed load leaves the
// reader where they were.  No page past the post's last is shown: a floor
// named before it was deleted, or a page picked before the post shrank,
// opens the last page instead.

#include <cstdint>

#include "src/net/PageRows.h"

namespace client {

class DetailPaging {
public:
    static constexpr std::int32_t kPageSize = std::int32_t(kPageRows);

    // Opening at floor `index` (0: the top).  The first pull steps one page
    // back, so the first request is for the page holding the floor.
    explicit DetailPaging(std::int32_t index = 0);

    // The page the next request asks for.
    std::int32_t previousPage() const { return currentPage > 1 ? currentPage - 1 : 1; }
    std::int32_t nextPage() const { return currentPage + 1; }

    // The page to ask for in place of `page`, which arrived without floors
    // past the last page the post's reply count ("follow_count") makes; 0
    // when `page` is the one to show.
    static std::int32_t lastPageInstead(std::int32_t page, std::int64_t followCount, bool heldFloors);
    // A page arrived with the post's reply count.  A page that held floors
    // counts among the pages even when the count says fewer.
    void loaded(std::int32_t page, std::int64_t followCount);
    // Whether the page on screen is the last one known.
    bool atEnd() const { return currentPage >= commentsPages; }

    std::int32_t currentPage = 2;
    // 0 until the first page arrived.
    std::int32_t commentsPages = 0;
    std::int32_t commentCount = 0;
};

}  // namespace client
