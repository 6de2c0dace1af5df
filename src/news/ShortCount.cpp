#include "src/news/ShortCount.h"

#include "kit/foundation/Text.h"

namespace client {

std::string shortCountText(std::int64_t count) {
    if (count <= 999) return kit::text::format("%d", int(count));
    if (count <= 9'999) return kit::text::format("%.1fk", double(count) / 1000);
    if (count <= 99'999) return kit::text::format("%.1fw", double(count) / 10000);
    // "%.0fw" would round 995,000 and up to "100w", more than the "99w" shown
    // for a million: the top of the range keeps to "99w" so counts never shrink.
    if (count < 995'000) return kit::text::format("%.0fw", double(count) / 10000);
    return "99w";
}

}  // namespace client
