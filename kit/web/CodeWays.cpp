/*
 * Keeps one constant table describing the ways code reaches a compiler, and looks rows up by enum
 * value or by name. Lookup by value is plain indexing, which is sound only because a compile-time
 * check ties each row's position to its enum value.
 */
#include "kit/web/CodeWays.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kit {

namespace {

// A new way needs its row at the same position as its enumerator, ahead of WebAssembly, or the
// build stops.
constexpr std::array kWays{
    CodeWayName{CodeWay::Eval, "eval", "code", "code units"},
    CodeWayName{CodeWay::Function, "Function", "code", "code units"},
    CodeWayName{CodeWay::GeneratorFunction, "GeneratorFunction", "code", "code units"},
    CodeWayName{CodeWay::AsyncFunction, "AsyncFunction", "code", "code units"},
    CodeWayName{CodeWay::AsyncGeneratorFunction, "AsyncGeneratorFunction", "code", "code units"},
    CodeWayName{CodeWay::Timeout, "setTimeout", "code", "code units"},
    CodeWayName{CodeWay::Interval, "setInterval", "code", "code units"},
    CodeWayName{CodeWay::Address, "javascript: address", "code", "code units"},
    CodeWayName{CodeWay::InlineScript, "inline script", "code", "code units"},
    CodeWayName{CodeWay::FetchedScript, "fetched script", "code", "code units"},
    CodeWayName{CodeWay::Attribute, "event-handler attribute", "code", "code units"},
    CodeWayName{CodeWay::AppScript, "app's script", "code", "code units"},
    CodeWayName{CodeWay::Pattern, "RegExp", "pattern", "code units"},
    CodeWayName{CodeWay::PatternCompile, "compile", "pattern", "code units"},
    CodeWayName{CodeWay::Match, "match", "pattern", "code units"},
    CodeWayName{CodeWay::MatchAll, "matchAll", "pattern", "code units"},
    CodeWayName{CodeWay::Search, "search", "pattern", "code units"},
    CodeWayName{CodeWay::WebAssembly, "WebAssembly", "module", "bytes"},
};

// In the enum's order, one each: a way of the enum is found by its place.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < kWays.size(); ++i) {
        if (static_cast<std::size_t>(kWays[i].way) != i) return false;
    }
    // The loop alone would accept a table cut short at the end. WebAssembly has value 17, so 18
    // rows are required.
    return kWays.size() == static_cast<std::size_t>(CodeWay::WebAssembly) + 1;
}
static_assert(inOrder(), "every way, in the enum's order");

}  // namespace

std::span<const CodeWayName> codeWays() { return kWays; }

// The index is unchecked, so the value must be a real enumerator, not an arbitrary cast integer.
const CodeWayName& codeWayOf(CodeWay way) { return kWays[static_cast<std::size_t>(way)]; }

// Matching is exact and case-sensitive: "Function" is found, "function" gives nullopt.
std::optional<CodeWay> codeWayNamed(std::string_view name) {
    auto it = std::find_if(kWays.begin(), kWays.end(), [&](const CodeWayName& w) { return w.name == name; });
    if (it == kWays.end()) return std::nullopt;
    return it->way;
}

}  // namespace kit
