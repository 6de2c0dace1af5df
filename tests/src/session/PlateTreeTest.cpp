/*
 * Checks how a flat list of entries with left and right bounds is folded into a tree by
 * PlateTree::addData. The bounds are nested: an entry spanning 2 to 7 leaves room for (7 - 2 - 1)
 * / 2 = 2 entries inside it, and the list has them right behind it. node() builds the input and
 * shape() turns the result into a short text, so a whole tree is compared as one string. The
 * remaining tests cover the form of leaves, the depth limit and a wide group.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Json.h"
#include "src/session/PlateTree.h"

namespace client {
namespace {

using kit::Value;

// A null bound leaves its key out altogether, so the case with missing bounds tests absent keys
// and not keys holding null.
Value node(const std::string& name, Value left, Value right) {
    Value n{{"tag", name}, {"id", 1}};
    if (!left.isNull()) n["tagLeft"] = left;
    if (!right.isNull()) n["tagRight"] = right;
    return n;
}

// The tree as text: names, children in brackets ("A[a1,a2]").
std::string shape(const Value& tree) {
    // Brackets are written whenever the tags key exists, even with nothing in it. A leaf wrongly
    // given an empty list would read "a1[]" and fail the comparison.
    std::string out;
    for (const Value& n : tree.arr()) {
        if (!out.empty()) out += ",";
        out += n["tag"].stringValue();
        if (n.has("tags")) out += "[" + shape(n["tags"]) + "]";
    }
    return out;
}

struct FoldCase {
    const char* name;
    Value list;
    std::string tree;
};

TEST(PlateTreeTest, FoldsTheFlatListIntoItsTree) {
    // The odd cases have limits that can be worked out. Bounds 1 and 100 would claim 49 entries,
    // but two are left. In the nested overrun, a1 claims 23 or more while its parent A has room
    // for two, so a1 gets x and B stays outside. The huge bounds lie 18e18 apart, more than a
    // signed 64-bit integer holds.
    const FoldCase cases[] = {
        {"two groups under nothing",
         Value::array({node("A", 2, 7), node("a1", 3, 4), node("a2", 5, 6), node("B", 8, 11), node("b1", 9, 10)}),
         "A[a1,a2],B[b1]"},
        {"the root folds its whole list",
         Value::array({node("root", 1, 12), node("A", 2, 7), node("a1", 3, 4), node("a2", 5, 6), node("B", 8, 11),
                       node("b1", 9, 10)}),
         "root[A[a1,a2],B[b1]]"},
        {"grandchildren stay under their parent",
         Value::array({node("A", 1, 8), node("a1", 2, 5), node("x", 3, 4), node("a2", 6, 7)}), "A[a1[x],a2]"},
        {"bounds as text", Value::array({node("A", "2", "5"), node("a1", "3", "4")}), "A[a1]"},
        {"missing bounds are leaves", Value::array({node("A", nullptr, nullptr), node("B", nullptr, nullptr)}), "A,B"},
        {"bounds the wrong way round count nothing", Value::array({node("A", 9, 2), node("B", 3, 4)}), "A,B"},
        {"an overrun takes what is left", Value::array({node("A", 1, 100), node("a1", 2, 3), node("a2", 4, 5)}),
         "A[a1,a2]"},
        {"a nested overrun stays inside its parent",
         Value::array({node("A", 1, 6), node("a1", 2, 50), node("x", 3, 4), node("B", 7, 8)}), "A[a1[x]],B"},
        {"huge bounds do not overflow",
         Value::array({node("A", Value(std::int64_t(-9'000'000'000'000'000'000)), Value(std::int64_t(9'000'000'000'000'000'000))),
                       node("a1", 0, 1)}),
         "A[a1]"},
        {"entries that are not dictionaries are skipped", Value::array({Value(7), node("B", 1, 2), Value("x")}), "B"},
        {"not a list", Value("postTags"), ""},
    };
    for (const FoldCase& c : cases) {
        EXPECT_EQ(shape(PlateTree::addData(c.list)), c.tree) << c.name;
    }
}

TEST(PlateTreeTest, LeavesHaveNoTagsKeyAndNullsBecomeText) {
    Value a1 = node("a1", 3, 4);
    // A null value in the input has to come out as text, so that a reader of the tree can take it
    // as a string.
    a1["tagColor"] = nullptr;
    const Value tree = PlateTree::addData(Value::array({node("A", 2, 5), a1}));
    ASSERT_EQ(tree.size(), 1u);
    const Value& leaf = tree.at(0)["tags"].at(0);
    EXPECT_FALSE(leaf.has("tags"));
    EXPECT_TRUE(leaf["tagColor"].isString());
}

TEST(PlateTreeTest, DepthIsBounded) {
    // Each node holds all the nodes after it: a chain far deeper than allowed.
    const int n = 200;
    Value list = Value::array();
    // Node i spans i + 1 to 2n - i. With n = 200 the first has 1 and 400, room for 199 entries,
    // and the last has 200 and 201, room for none.
    for (int i = 0; i < n; ++i) list.push(node("n" + std::to_string(i), i + 1, 2 * n - i));
    const Value tree = PlateTree::addData(list);
    int depth = 0;
    // Follows the first child down and counts the levels, ending where the tags are missing or
    // empty.
    for (const Value* at = &tree; at->isArray() && !at->empty(); at = &at->at(0)["tags"]) ++depth;
    EXPECT_EQ(depth, PlateTree::kMaxDepth);
}

TEST(PlateTreeTest, FiveHundredBoardsInAGroup) {
    Value list = Value::array({node("A", 1, 1002)});
    // The boards fill A without a gap: the first has 2 and 3, the last 1000 and 1001, and A closes
    // at 1002.
    for (int i = 0; i < 500; ++i) list.push(node("b" + std::to_string(i), 2 + 2 * i, 3 + 2 * i));
    const Value tree = PlateTree::addData(list);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.at(0)["tags"].size(), 500u);
}

}  // namespace
}  // namespace client
