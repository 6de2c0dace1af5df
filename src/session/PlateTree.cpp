#include "src/session/PlateTree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "src/net/CommonUtils.h"

namespace client {

namespace {

// Folds the `count` entries of `list` from `first`, at nesting `depth`.
kit::Value foldPlates(const kit::Array& list, std::size_t first, std::size_t count, int depth) {
    kit::Value result = kit::Value::array();
    const std::size_t end = first + count;
    std::size_t i = first;
    while (i < end) {
        const kit::Value& entry = list[i];
        const std::size_t left = end - i - 1;
        const std::size_t n = std::min<std::size_t>(std::size_t(PlateTree::getChildCount(entry)), left);
        if (entry.isDict()) {
            kit::Value node = entry;
            CommonUtils::convertNullData(node);
            if (n > 0 && depth + 1 < PlateTree::kMaxDepth) node["tags"] = foldPlates(list, i + 1, n, depth + 1);
            result.push(std::move(node));
        }
        i += n + 1;
    }
    return result;
}

}  // namespace

std::int64_t PlateTree::getChildCount(const kit::Value& node) {
    if (!node.isDict()) return 0;
    const std::int64_t left = node["tagLeft"].integerValue();
    const std::int64_t right = node["tagRight"].integerValue();
    if (right <= left) return 0;
    // Taken unsigned, so bounds far apart cannot overflow; the caller caps
    // the count at what the list holds.
    const std::uint64_t span = std::uint64_t(right) - std::uint64_t(left);
    return std::int64_t(std::min<std::uint64_t>((span - 1) / 2, kMaxCount));
}

kit::Value PlateTree::addData(const kit::Value& list) {
    if (!list.isArray()) return kit::Value::array();
    return foldPlates(list.arr(), 0, list.arr().size(), 0);
}

}  // namespace client
