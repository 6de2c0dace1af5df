#pragma once
// Every way code reaches a page's compilers: the script compiler (the
// page's own scripts, the app's, addresses, handlers in attributes, and the
// code scripts build at run time) and the pattern compiler (a regular
// expression's source built at run time; a literal is part of its script)
// and the engine's compiler of WebAssembly modules.
// A compile runs to its end once started, out of the watchdog's reach, so
// each way passes PageScript's one bound on the code units compiled at
// once, refused before the compiler starts.  A way added here is walked by
// the tests, which build code past the bound for each.

#include <optional>
#include <span>
#include <string_view>

namespace kit {

enum class CodeWay {
    Eval,                    // direct or indirect eval, as the engine asks
    Function,                // the function constructors, each by its own name
    GeneratorFunction,
    AsyncFunction,
    AsyncGeneratorFunction,
    Timeout,                 // a timer's text
    Interval,
    Address,                 // a "javascript:" address, followed or navigated to
    InlineScript,            // the page's own scripts
    FetchedScript,
    Attribute,               // an event-handler attribute such as "onclick"
    AppScript,               // the app's script run in the page
    Pattern,                 // the RegExp constructor, however reached
    PatternCompile,          // RegExp.prototype.compile
    Match,                   // the string methods that build a pattern from a string
    MatchAll,
    Search,
    WebAssembly,             // a module's bytes, however compiled
                             // (the last: CodeWays.cpp counts the ways up to it)
};

struct CodeWayName {
    CodeWay way;
    std::string_view name;   // as logged, and as the page's world names it
    std::string_view what;   // what it hands over: code, a pattern, a module
    std::string_view units;  // what its length counts
};

std::span<const CodeWayName> codeWays();
const CodeWayName& codeWayOf(CodeWay way);
std::optional<CodeWay> codeWayNamed(std::string_view name);

}  // namespace kit
