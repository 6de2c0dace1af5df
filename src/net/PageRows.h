#pragma once
// The service hands every list out fifteen rows a page, so a page of
// fourteen rows or fewer is the last one.

#include <cstddef>

namespace client {

inline constexpr std::size_t kPageRows = 15;

inline constexpr bool isLastPage(std::size_t rows) { return rows < kPageRows; }

}  // namespace client
