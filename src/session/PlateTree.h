#pragma once
// The board tree from the server's flat list of boards.  The list holds the
// nodes in pre-order with nested-set bounds ("tagLeft", "tagRight"): a node's
// descendants follow it directly.  The zones screens and the community home
// fold the same reply with this one function.

#include <cstdint>

#include "kit/foundation/Value.h"

namespace client {

class PlateTree {
public:
    // Deeper levels than this are cut off: their nodes get no "tags".
    static constexpr int kMaxDepth = 16;
    // No list is longer; larger counts are cut to it.
    static constexpr std::int64_t kMaxCount = std::int64_t(1) << 40;

    // The nodes of `list` as a tree: each node with descendants gets them
    // under "tags"; a node without descendants has no "tags" key.  Bounds may
    // be numbers or numeric texts.  A negative count is 0, a count past the
    // end takes what is left, entries that are not dictionaries are skipped.
    static kit::Value addData(const kit::Value& list);
    // The number of descendants the node's bounds give, never below 0.
    static std::int64_t getChildCount(const kit::Value& node);
};

}  // namespace client
