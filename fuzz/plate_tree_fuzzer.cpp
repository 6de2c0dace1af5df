// The board tree folded from the server's flat list of boards, as the
// zones screens and the all-boards grid read a board tags reply.  Oracles:
// the fold never holds more nodes than the list has dictionaries, never
// nests deeper than its bound, and the grid shows exactly the tree's groups.
//
// Input: the JSON text of the reply's "postTags" list.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "src/session/PlateTree.h"
#include "src/forum/PlatePickerView.h"

namespace {

// Nodes in the tree; the deepest level seen goes to `depth`.
std::size_t countNodes(const kit::Value& tree, int level, int& depth) {
    std::size_t n = 0;
    if (level > depth) depth = level;
    for (const kit::Value& node : tree.arr()) {
        fuzzsupport::check(node.isDict(), "every node is a dictionary");
        ++n;
        if (node.has("tags")) n += countNodes(node["tags"], level + 1, depth);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    const auto list = kit::json::parse(fuzzsupport::bytesOf(data, size));
    if (!list) return 0;
    const kit::Value tree = client::PlateTree::addData(*list);
    std::size_t dictionaries = 0;
    if (list->isArray()) {
        for (const kit::Value& entry : list->arr()) dictionaries += entry.isDict();
    }
    int depth = 0;
    fuzzsupport::check(countNodes(tree, 1, depth) <= dictionaries, "no more nodes than entries");
    fuzzsupport::check(depth <= client::PlateTree::kMaxDepth, "depth bounded");

    auto grid = client::PlatePickerView::initWithFrame({0, 64, 375, 603});
    grid->reloadData(tree);
    fuzzsupport::check(grid->collectionView->numberOfSections() == int(tree.size()), "one section per group");
    fuzzsupport::settle(0);
    return 0;
}
