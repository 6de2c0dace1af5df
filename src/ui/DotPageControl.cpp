#include "src/ui/DotPageControl.h"

#include <algorithm>

namespace client {

kit::Size DotPageControl::sizeForNumberOfPages(int pages) const {
    const int n = std::max(pages, 0);
    return {n * dotSize.width + std::max(n - 1, 0) * kSpacing, dotSize.height};
}

}  // namespace client
