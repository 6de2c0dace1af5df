/*
 * Builds the default style sheet a page needs and shares the parsed result between pages. The
 * built-in sheet is split once into rules, and each distinct tag that ends a selector gets a
 * position that serves as its bit in a set. For a page, the markup is scanned for tag names, the
 * resulting set picks the selectors to keep, and the set written as a string is the key of the
 * cache of parsed contexts. The scan may name too many tags without harm, but a tag it missed
 * would lose its default styles.
 */
#include "kit/ui/WebDefaultStyle.h"

#include <litehtml.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// The defaults every page starts from, as a browser's own style sheet.
constexpr std::string_view kDefaultStyle = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, article, aside, figure, figcaption, footer, header, main,
nav, section, summary, details { display: block; }
head, script, style, title, meta, link, noscript, template, base { display: none; }
body { margin: 8px; color: black; font-size: 16px; line-height: 1.3; }
p, blockquote, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin: .67em 0; }
h2 { font-size: 1.5em; margin: .75em 0; }
h3 { font-size: 1.17em; margin: .83em 0; }
h4 { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; }
h6 { font-size: .75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: .83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: .83em; }
sup { vertical-align: super; font-size: .83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
hr { border: 1px solid #cccccc; margin: .5em 0; }
center { text-align: center; }
a { color: #0066cc; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)";

// The sheet's rules, each selector with the tag it ends in.
struct Rule {
    // The tag is kept beside its selector so that filtering needs no second parse.
    std::vector<std::pair<std::string, std::string>> selectors;  // selector, its tag
    std::string declarations;
};

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \n\t");
    // Blank input has no first character to start from and gives an empty string.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \n\t") - first + 1));
}

// The sheet cut into rules by plain searches for braces and commas. This works because the text
// above has no comments, nested blocks or at-rules; adding one of those would need a real parser
// here.
struct Sheet {
    std::vector<Rule> rules;
    std::vector<std::string> tags;  // every tag a selector ends in
    std::unordered_map<std::string, std::size_t> index;  // of tags

    Sheet() {
        std::string_view text = kDefaultStyle;
        // Each turn takes one rule off the front of the text, and the loop ends when no opening
        // brace is left.
        for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
            const std::size_t close = text.find('}', open);
            Rule rule;
            rule.declarations = trimmed(text.substr(open + 1, close - open - 1));
            std::string_view list = text.substr(0, open);
            for (std::size_t from = 0; from <= list.size();) {
                std::size_t comma = list.find(',', from);
                if (comma == std::string_view::npos) comma = list.size();
                std::string selector = trimmed(list.substr(from, comma - from));
                // The last part of a selector names the element it styles: "ul ul" yields the tag
                // "ul", and "h1" stands for itself.
                const auto space = selector.find_last_of(" >");
                std::string tag = space == std::string::npos ? selector : selector.substr(space + 1);
                // Kept free of duplicates, since a tag's position here is also its bit in a
                // TagSet.
                if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
                rule.selectors.emplace_back(std::move(selector), std::move(tag));
                from = comma + 1;
            }
            rules.push_back(std::move(rule));
            text.remove_prefix(close + 1);
        }
        for (std::size_t t = 0; t < tags.size(); ++t) index.emplace(tags[t], t);
    }
};

const Sheet& sheet() {
    // Parsed on the first call; the language makes the initialization of a local static happen
    // once even when threads meet here.
    static const Sheet parsed;
    return parsed;
}

using TagSet = std::bitset<128>;

// The sheet's tags the page can have: those its markup names (in a start
// or an end tag), and those the parser adds on its own.
TagSet tagsOf(std::string_view html, const Sheet& s) {
    TagSet set;
    auto add = [&](const std::string& name) {
        auto it = s.index.find(name);
        // A tag placed beyond the set's 128 bits gets no bit; cssFor then keeps its rules for
        // every page.
        if (it != s.index.end() && it->second < set.size()) set.set(it->second);
    };
    // A parser makes these three elements even when the markup never writes them.
    for (const char* name : {"html", "head", "body"}) add(name);
    std::string name;
    // Comments and script text are scanned as well. A name found there can only add rules that
    // match nothing.
    for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
        std::size_t k = i + 1;
        if (k < html.size() && html[k] == '/') ++k;
        name.clear();
        for (; k < html.size() && std::isalnum(static_cast<unsigned char>(html[k])); ++k)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
        // A "<" followed by something other than a name, as in "a < b" or a comment, is no tag.
        if (name.empty()) continue;
        add(name);
        // What the parser makes of these.
        if (name == "table" || name == "tr" || name == "td" || name == "th") {
            // Rows written straight into a table get a tbody around them, and loose cells get a
            // row too.
            add("tbody");
            add("tr");
        }
        if (name == "col") add("colgroup");
        if (name == "image") add("img");
        if (name == "isindex")
            for (const char* made : {"form", "hr", "label", "input"}) add(made);
    }
    return set;
}

std::string cssFor(const TagSet& set, const Sheet& s) {
    std::string css;
    // Rules keep the sheet's order, because between selectors of equal weight the later one wins.
    for (const Rule& rule : s.rules) {
        std::string list;
        for (const auto& [selector, tag] : rule.selectors) {
            const std::size_t t = s.index.at(tag);
            // Drops single selectors, not whole rules: a page with h1 as its only heading and no
            // other bold tag gets "h1 { font-weight: bold; }" out of the long list.
            if (t < set.size() && !set.test(t)) continue;
            list += (list.empty() ? "" : ", ") + selector;
        }
        if (!list.empty()) css += list + " { " + rule.declarations + " }\n";
    }
    return css;
}

}  // namespace

std::shared_ptr<litehtml::context> WebDefaultStyle::forPage(std::string_view html) {
    static std::mutex lock;
    // The map shares ownership with its callers, so clearing it does not take a context away from
    // a page that still holds it.
    static std::map<std::string, std::shared_ptr<litehtml::context>> parsed;
    const Sheet& s = sheet();
    const TagSet set = tagsOf(html, s);
    const std::string key = set.to_string();
    // Held through the parsing below, so two threads that ask for the same new set do not both
    // parse it.
    std::lock_guard<std::mutex> hold(lock);
    auto it = parsed.find(key);
    if (it != parsed.end()) return it->second;
    // Pages of one site share a few sets of tags; others are parsed anew.
    if (parsed.size() >= 64) parsed.clear();
    auto context = std::make_shared<litehtml::context>();
    context->load_master_stylesheet(cssFor(set, s).c_str());
    parsed.emplace(key, context);
    return context;
}

}  // namespace kit
