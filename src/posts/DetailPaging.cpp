#include "src/posts/DetailPaging.h"

#include <algorithm>
#include <limits>

namespace client {

DetailPaging::DetailPaging(std::int32_t index) : currentPage((index - 1) / kPageSize + 2) {}

void DetailPaging::loaded(std::int32_t page, std::int64_t followCount) {
    // A count below 0 or past what a page number holds stays in range.
    const std::int64_t count = std::clamp<std::int64_t>(followCount, 0, std::numeric_limits<std::int32_t>::max());
    currentPage = std::max(page, 1);
    commentCount = std::int32_t(count);
    const std::int64_t pages = (count + kPageSize - 1) / kPageSize;
    commentsPages = std::max<std::int32_t>({commentsPages, std::int32_t(pages), 1});
}

}  // namespace client
