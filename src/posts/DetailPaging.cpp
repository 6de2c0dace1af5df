#include "src/posts/DetailPaging.h"

#include <algorithm>
#include <limits>

namespace client {

DetailPaging::DetailPaging(std::int32_t index) : currentPage((index - 1) / kPageSize + 2) {}

namespace {

// A count below 0 or past what a page number holds stays in range.
std::int32_t countInRange(std::int64_t followCount) {
    return std::int32_t(std::clamp<std::int64_t>(followCount, 0, std::numeric_limits<std::int32_t>::max()));
}

// At least one page, also for a post without floors.
std::int32_t pagesOf(std::int32_t count) {
    const std::int64_t pages = (std::int64_t(count) + DetailPaging::kPageSize - 1) / DetailPaging::kPageSize;
    return std::max<std::int32_t>(std::int32_t(pages), 1);
}

}  // namespace

std::int32_t DetailPaging::lastPageInstead(std::int32_t page, std::int64_t followCount, bool heldFloors) {
    const std::int32_t last = pagesOf(countInRange(followCount));
    return !heldFloors && page > last ? last : 0;
}

void DetailPaging::loaded(std::int32_t page, std::int64_t followCount) {
    currentPage = std::max(page, 1);
    commentCount = countInRange(followCount);
    commentsPages = std::max({commentsPages, pagesOf(commentCount), currentPage});
}

}  // namespace client
