#include "kit/ui/HtmlBounds.h"

#include <algorithm>
#include <array>
#include <vector>

#include "kit/foundation/Utf8.h"

namespace kit {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

template <std::size_t N>
bool oneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 14> kVoid = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                                    "input", "link", "meta", "param", "source", "track", "wbr"};
// Elements whose content is text up to their own end tag, whatever it holds.
constexpr std::array<std::string_view, 9> kRawText = {"script", "style",   "title",    "textarea", "xmp",
                                                      "iframe", "noembed", "noframes", "plaintext"};
// Start tags that close an open paragraph.
constexpr std::array<std::string_view, 33> kClosesParagraph = {
    "address", "article", "aside",  "blockquote", "center", "details", "dialog", "dir",    "div",
    "dl",      "fieldset", "figcaption", "figure", "footer", "form",   "h1",     "h2",     "h3",
    "h4",      "h5",      "h6",     "header",     "hgroup", "hr",      "main",   "menu",   "nav",
    "ol",      "p",       "pre",    "section"};
// Elements an open paragraph does not reach past when it is looked for.
constexpr std::array<std::string_view, 9> kScope = {"table", "td",     "th",   "caption", "button",
                                                    "html",  "object", "applet", "template"};

// Elements a start tag may close by itself.
constexpr std::array<std::string_view, 11> kClosable = {"p",  "li",    "dd",    "dt",    "td",    "th",
                                                        "tr", "tbody", "thead", "tfoot", "option"};

struct Open {
    std::string name;
    int levels = 1;       // the elements the parser makes for it (a table gets its body too)
    int depthBefore = 0;  // the depth below it
};

class Scanner {
public:
    Scanner(std::string_view in, bool withoutScripts) : in_(in), withoutScripts_(withoutScripts) {
        out_.html.reserve(in.size());
    }

    HtmlBounds::Result run() {
        std::size_t i = 0;
        while (i < in_.size() && !out_.cut) {
            if (in_[i] == '<') {
                i = markup(i);
            } else {
                std::size_t end = in_.find('<', i);
                if (end == std::string_view::npos) end = in_.size();
                text(i, end);
                i = end;
            }
        }
        return std::move(out_);
    }

private:
    // Counts one element at the current depth; false once the page is over its cost.
    // Counts an element (or a share of one) at the current depth; false
    // once the page is over its cost.
    bool element(int extraDepth = 0, double share = 1) {
        const double cost = share * (1 + double(depth_ + extraDepth) / 16);
        if (out_.cost + cost > HtmlBounds::kMaxCost) {
            out_.cut = true;
            return false;
        }
        out_.cost += cost;
        out_.elements += share == 1;
        return true;
    }

    void text(std::size_t from, std::size_t to) {
        std::size_t kept = from;
        std::size_t i = from;
        bool afterWide = false;
        while (i < to) {
            const auto c = static_cast<unsigned char>(in_[i]);
            std::size_t next = i + 1;
            double share = 1;
            bool wide = false;
            if (isSpace(char(c))) {
                next = i + 1;
            } else if (c >= 0x80 && HtmlBounds::isWide(decode(i, next))) {
                // A run of them is one element, laid out in a piece a line;
                // the page may end between any two of them.
                share = afterWide ? 1.0 / 16 : 1;
                wide = true;
            } else {
                next = i;
                while (next < to && !isSpace(in_[next])) {
                    std::size_t after = next + 1;
                    if (static_cast<unsigned char>(in_[next]) >= 0x80 && HtmlBounds::isWide(decode(next, after))) break;
                    next = static_cast<unsigned char>(in_[next]) >= 0x80 ? after : next + 1;
                }
            }
            if (!element(0, share)) break;
            afterWide = wide;
            i = next;
            kept = i;
        }
        out_.html.append(in_.substr(from, kept - from));
    }

    // The code point at i (UTF-8, well-formed); next is set past it.
    char32_t decode(std::size_t i, std::size_t& next) const {
        auto* p = reinterpret_cast<const unsigned char*>(in_.data());
        const std::size_t n = std::max<std::size_t>(1, utf8::sequenceLength(p + i, p + in_.size()));
        next = i + n;
        return utf8::decode(p + i, n);
    }

    // Markup at a '<': a comment, a declaration, an end tag, a start tag or text.
    std::size_t markup(std::size_t i) {
        if (in_.compare(i, 4, "<!--") == 0) return comment(i);
        if (i + 1 < in_.size() && (in_[i + 1] == '!' || in_[i + 1] == '?')) return keep(i, closingBracket(i + 2));
        if (i + 2 < in_.size() && in_[i + 1] == '/') {
            if (!isLetter(in_[i + 2])) return keep(i, closingBracket(i + 2));
            return endTag(i);
        }
        if (i + 1 < in_.size() && isLetter(in_[i + 1])) return startTag(i);
        // A lone '<' is text.
        if (element()) out_.html += '<';
        return i + 1;
    }

    std::size_t keep(std::size_t from, std::size_t to) {
        out_.html.append(in_.substr(from, to - from));
        return to;
    }

    // Past the next '>' (or the end).
    std::size_t closingBracket(std::size_t i) const {
        std::size_t end = in_.find('>', i);
        return end == std::string_view::npos ? in_.size() : end + 1;
    }

    // A comment ends at the first of "-->" and "--!>", or at once as "<!-->" or "<!--->".
    std::size_t comment(std::size_t i) {
        std::size_t body = i + 4;
        if (in_.compare(body, 1, ">") == 0) return keep(i, body + 1);
        if (in_.compare(body, 2, "->") == 0) return keep(i, body + 2);
        std::size_t a = in_.find("-->", body), b = in_.find("--!>", body);
        std::size_t end = std::min(a == std::string_view::npos ? in_.size() : a + 3,
                                   b == std::string_view::npos ? in_.size() : b + 4);
        return keep(i, end);
    }

    // The tag's name (lower case) from i, and the position after it.
    std::size_t name(std::size_t i, std::string& name) const {
        name.clear();
        while (i < in_.size() && !isSpace(in_[i]) && in_[i] != '/' && in_[i] != '>') name += lower(in_[i++]);
        return i;
    }

    // Past a tag's attributes and its '>', following the attribute states
    // (a quoted value may hold '>').
    std::size_t tagEnd(std::size_t i) const {
        const std::size_t n = in_.size();
        while (i < n) {
            while (i < n && (isSpace(in_[i]) || in_[i] == '/')) ++i;
            if (i >= n) break;
            if (in_[i] == '>') return i + 1;
            // A name: its first character may be anything, even '='.
            ++i;
            while (i < n && !isSpace(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
            while (i < n && isSpace(in_[i])) ++i;
            if (i >= n || in_[i] != '=') continue;
            ++i;
            while (i < n && isSpace(in_[i])) ++i;
            if (i >= n) break;
            if (in_[i] == '"' || in_[i] == '\'') {
                std::size_t close = in_.find(in_[i], i + 1);
                if (close == std::string_view::npos) return n;
                i = close + 1;
            } else {
                while (i < n && !isSpace(in_[i]) && in_[i] != '>') ++i;
            }
        }
        return n;
    }

    // Elements a start tag may close by itself, counted while open, so
    // that most start tags need not look through the open elements.
    static int closable(std::string_view tag) {
        auto it = std::find(kClosable.begin(), kClosable.end(), tag);
        return it == kClosable.end() ? -1 : int(it - kClosable.begin());
    }

    void push(std::string tag, int levels) {
        if (tag == "svg" || tag == "math") ++foreign_;
        if (int k = closable(tag); k >= 0) ++open_[std::size_t(k)];
        stack_.push_back({std::move(tag), levels, depth_});
        depth_ += levels;
    }

    void popTo(std::size_t index) {
        while (stack_.size() > index) {
            const std::string& name = stack_.back().name;
            if (name == "svg" || name == "math") --foreign_;
            if (int k = closable(name); k >= 0) --open_[std::size_t(k)];
            depth_ = stack_.back().depthBefore;
            stack_.pop_back();
        }
    }

    // The index of the nearest open element named `tag` below `top` that is
    // not past one of `stops`; `top` when there is none.
    template <std::size_t N>
    std::size_t find(std::size_t top, std::string_view tag, const std::array<std::string_view, N>& stops) const {
        if (int k = closable(tag); k >= 0 && open_[std::size_t(k)] == 0) return top;
        for (std::size_t k = top; k-- > 0;) {
            if (stack_[k].name == tag) return k;
            if (oneOf(stack_[k].name, stops)) return top;
        }
        return top;
    }

    // How far the open elements go back when a start tag closes some by itself.
    std::size_t implied(const std::string& tag) const {
        std::size_t top = stack_.size();
        if (oneOf(tag, kClosesParagraph) || tag == "li" || tag == "dd" || tag == "dt" || tag == "table")
            top = find(top, "p", kScope);
        constexpr std::array<std::string_view, 3> list = {"ul", "ol", "table"};
        constexpr std::array<std::string_view, 2> definitions = {"dl", "table"};
        constexpr std::array<std::string_view, 1> table = {"table"};
        constexpr std::array<std::string_view, 2> row = {"tr", "table"};
        constexpr std::array<std::string_view, 2> select = {"select", "table"};
        if (tag == "li") top = find(top, "li", list);
        if (tag == "dd" || tag == "dt") top = find(find(top, "dd", definitions), "dt", definitions);
        if (tag == "td" || tag == "th") top = find(find(top, "td", row), "th", row);
        if (tag == "tr" || tag == "tbody" || tag == "thead" || tag == "tfoot") top = find(top, "tr", table);
        if (tag == "tbody" || tag == "thead" || tag == "tfoot")
            top = find(find(find(top, "tbody", table), "thead", table), "tfoot", table);
        if (tag == "option") top = find(top, "option", select);
        return top;
    }

    // The elements a parser makes for a start tag on top of `top` open
    // ones: a table gets its body, a cell outside a row gets a row.
    int levels(const std::string& tag, std::size_t top) const {
        if (tag == "table") return 2;
        if (tag == "td" || tag == "th") return top > 0 && stack_[top - 1].name == "tr" ? 1 : 2;
        return 1;
    }

    std::size_t startTag(std::size_t i) {
        std::string tag;
        const std::size_t afterName = name(i + 1, tag);
        const std::size_t end = tagEnd(afterName);
        const std::size_t top = implied(tag);
        const int lv = levels(tag, top);
        const int base = top < stack_.size() ? stack_[top].depthBefore : depth_;
        if (base + lv > HtmlBounds::kMaxDepth) {
            ++out_.flattened;
            return end;  // left out; what it holds stays as text
        }
        popTo(top);
        if (!element(lv)) return in_.size();
        out_.html.append(in_.substr(i, end - i));
        if (oneOf(tag, kVoid)) return end;
        // Inside a drawing or a formula "/>" closes an element.
        const bool selfClosing = end >= 2 && in_[end - 2] == '/' && in_[end - 1] == '>' && end - 2 >= afterName;
        if (selfClosing && foreign_ > 0 && !oneOf(tag, kClosesParagraph) && tag != "span" && tag != "li" &&
            tag != "table" && tag != "b" && tag != "i")
            return end;
        if (oneOf(tag, kRawText)) return rawText(end, tag);
        push(std::move(tag), lv);
        return end;
    }

    // The content of a raw-text element, kept whole, and its end tag.
    std::size_t rawText(std::size_t i, const std::string& tag) {
        std::size_t at = i;
        while (true) {
            at = in_.find("</", at);
            if (at == std::string_view::npos) return keep(i, in_.size());
            std::size_t k = 0;
            while (k < tag.size() && at + 2 + k < in_.size() && lower(in_[at + 2 + k]) == tag[k]) ++k;
            std::size_t after = at + 2 + k;
            if (k == tag.size() && (after >= in_.size() || isSpace(in_[after]) || in_[after] == '/' || in_[after] == '>'))
                break;
            at += 2;
        }
        // A script's code lays nothing out; where "<!--" could lead a parser
        // past this end tag, or in a drawing, it stays.
        const bool code = tag == "script" && foreign_ == 0 && in_.substr(i, at - i).find("<!--") == std::string_view::npos;
        if (!code || !withoutScripts_) keep(i, at);
        return keep(at, tagEnd(at + 2 + tag.size()));
    }

    std::size_t endTag(std::size_t i) {
        std::string tag;
        std::size_t end = tagEnd(name(i + 2, tag));
        for (std::size_t k = stack_.size(); k-- > 0;) {
            if (stack_[k].name == tag) {
                popTo(k);
                return keep(i, end);
            }
        }
        // Nothing open by that name: a stray end tag, kept as the parser reads
        // it, or one of a start tag past the limit, left out with it.
        return out_.flattened == 0 ? keep(i, end) : end;
    }

    std::string_view in_;
    bool withoutScripts_ = false;
    HtmlBounds::Result out_;
    std::vector<Open> stack_;
    int depth_ = 2;  // html and body
    int foreign_ = 0;  // open drawings and formulas
    std::array<int, kClosable.size()> open_{};  // of each closable name
};

}  // namespace

bool HtmlBounds::readsRawText(std::string_view tag) { return oneOf(tag, kRawText); }

bool HtmlBounds::isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

HtmlBounds::Result HtmlBounds::apply(std::string_view html, Scripts scripts) {
    return Scanner(html, scripts == Scripts::LeftOut).run();
}

}  // namespace kit
