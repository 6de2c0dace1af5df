// Nesting: outside text is refused past the depth limit, and values deeper
// than any parse produces are still written, described and freed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"

namespace {

using kit::Value;
using kit::json::kMaxDepth;

// The depth counts brackets only, so inner adds none: depth 2 around 7 gives [[7]].
std::string nestedArrays(int depth, const std::string& inner = "") {
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"k\":";
    text += "1";
    text += std::string(std::size_t(depth), '}');
    return text;
}

// Arrays and objects taking turns: [{"k":[{"k":...}]}]
std::string alternating(int depth) {
    // Closers are collected in opening order and reversed at the end. Depth 2 collects ] then },
    // giving [{"k":null}].
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += i % 2 ? "{\"k\":" : "[";
        close += i % 2 ? '}' : ']';
    }
    return open + "null" + std::string(close.rbegin(), close.rend());
}

// Follows the first child in a loop, so the depth costs no stack. A dictionary on the way must
// have an entry, since begin() is dereferenced; an empty innermost array counts as a level and
// ends the walk.
int depthOf(const Value& v) {
    int depth = 0;
    const Value* at = &v;
    while (at->isArray() || at->isDict()) {
        ++depth;
        at = at->isArray() ? &at->at(0) : &at->dict_().begin()->second;
    }
    return depth;
}

TEST(JsonDepth, LimitIsExactForEveryKindOfContainer) {
    const std::string limitText = "nesting deeper than " + std::to_string(kMaxDepth);
    // The lambdas are needed because a default argument is not part of a function pointer's type.
    const struct {
        const char* kind;
        std::string (*make)(int);
    } rows[] = {
        {"arrays", [](int d) { return nestedArrays(d); }},
        {"arrays around a value", [](int d) { return nestedArrays(d, "\"x\""); }},
        {"objects", nestedObjects},
        {"both", alternating},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto atLimit = kit::json::parse(row.make(kMaxDepth));
        ASSERT_TRUE(atLimit) << kit::json::lastError();
        EXPECT_EQ(depthOf(*atLimit), kMaxDepth);
        // From the second row on, the previous row has just left an error, so an empty message
        // shows that a successful parse clears it.
        EXPECT_EQ(kit::json::lastError(), "");

        EXPECT_FALSE(kit::json::parse(row.make(kMaxDepth + 1)));
        EXPECT_NE(kit::json::lastError().find(limitText), std::string::npos) << kit::json::lastError();
    }
}

TEST(JsonDepth, FarTooDeepTextIsRefusedCleanly) {
    // The unclosed row must fail with the depth message, so the limit has to act while brackets
    // open, before the missing ends are noticed.
    const std::string rows[] = {
        nestedArrays(20000),
        std::string(20000, '['),  // never closed
        nestedObjects(20000),
        alternating(100000),
    };
    for (const auto& text : rows) {
        EXPECT_FALSE(kit::json::parse(text));
        EXPECT_NE(kit::json::lastError().find("nesting deeper than"), std::string::npos);
    }
    // The reply that used to bring the client down: tiny once compressed.
    auto zipped = kit::gzip::compress(nestedArrays(20000));
    // 40000 brackets shrink to under 200 bytes, so the compressed size says nothing about nesting;
    // the parser has to refuse it after inflating.
    ASSERT_TRUE(zipped);
    EXPECT_LT(zipped->size(), 200u);
    auto inflated = kit::gzip::inflate(*zipped);
    ASSERT_TRUE(inflated);
    EXPECT_FALSE(kit::json::parse(*inflated));
}

TEST(JsonDepth, WideIsNotDeep) {
    std::string text = "[";
    // Depth never passes 2 here. A counter that failed to drop at each closing bracket would
    // refuse this text.
    for (int i = 0; i < 100000; ++i) text += i ? ",[1]" : "[1]";
    text += "]";
    auto v = kit::json::parse(text);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), 100000u);
}

// Values built by code can nest deeper than any parse gives; walking and
// freeing them must not run out of stack.
Value deepArrays(int depth) {
    // The innermost array is already level one, so the loop starts at 1. Each value is moved into
    // its new parent, which avoids copying the whole chain at every level.
    Value v = Value::array({7});
    for (int i = 1; i < depth; ++i) {
        kit::Array outer;
        outer.push_back(std::move(v));
        v = Value(std::move(outer));
    }
    return v;
}

TEST(JsonDepth, DeepValuesAreWrittenDescribedAndFreed) {
    const int depth = 200000;
    {
        // The inner scope makes the destructor run inside the test, so freeing 200000 levels is
        // exercised too.
        Value v = deepArrays(depth);
        auto compact = kit::json::write(v, false);
        ASSERT_TRUE(compact);
        EXPECT_EQ(*compact, nestedArrays(depth, "7"));
        const std::string description = v.description();
        EXPECT_EQ(description, std::string(depth, '(') + "7" + std::string(depth, ')'));
    }  // freed here

    Value pretty = deepArrays(3);
    EXPECT_EQ(kit::json::write(pretty, true), "[\n  [\n    [\n      7\n    ]\n  ]\n]");

    // A deep dictionary chain written pretty: the indentation grows, the stack does not.
    const int levels = 2000;
    Value chain = Value{{"k", 1}};
    for (int i = 1; i < levels; ++i) {
        kit::Dict outer;
        outer.emplace("k", std::move(chain));
        chain = Value(std::move(outer));
    }
    auto text = kit::json::write(chain, true);
    ASSERT_TRUE(text);
    // Each level breaks the line once after its opening brace and once before its closing one, so
    // 2000 levels give 4000.
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 2 * levels);
    EXPECT_EQ(text->substr(0, 20), "{\n  \"k\": {\n    \"k\": ");
    // Two spaces per level: the innermost key is indented by 4000.
    const std::string innermost = "\n" + std::string(2 * levels, ' ') + "\"k\": 1\n";
    EXPECT_NE(text->find(innermost), std::string::npos);
    EXPECT_EQ(text->substr(text->size() - 6), "\n  }\n}");
    // Deeper than a parse takes, so reading it back is refused.
    EXPECT_FALSE(kit::json::parse(*text));
}

TEST(JsonDepth, UnwritableValueDeepInsideIsFound) {
    Value v = deepArrays(50000);
    // The walk stops at the innermost array, the one whose first element is 7 and not an array.
    // That element is then swapped for bytes, which JSON cannot hold, so one bad leaf under 50000
    // levels must fail the whole write.
    Value* at = &v;
    while (at->at(0).isArray()) at = &at->at(0);
    at->at(0) = Value(kit::Bytes{1});
    EXPECT_FALSE(kit::json::write(v, false));
    EXPECT_EQ(kit::json::lastError(), "Invalid type in JSON write");
}

}  // namespace
