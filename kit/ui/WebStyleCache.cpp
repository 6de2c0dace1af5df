#include "kit/ui/WebStyleCache.h"

#include <litehtml.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_tr.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kit {

struct WebStyleCache::Parsed {
    struct Entry {
        std::string baseurl;
        litehtml::style style;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries;

    // nullptr: the declarations are parsed for the element.
    const litehtml::style* find(const litehtml::tstring& text, const litehtml::tstring& baseurl) {
        auto it = entries.find(std::string_view(text));
        if (it == entries.end()) {
            if (text.find("var(") != litehtml::tstring::npos) return nullptr;
            it = entries.emplace(text, Entry{baseurl, {}}).first;
            it->second.style.add(text.c_str(), baseurl.c_str(), nullptr);
        }
        return it->second.baseurl == baseurl ? &it->second.style : nullptr;
    }
};

namespace {

// One of litehtml's elements whose rules' declarations come parsed.
template <typename Base>
class Styled final : public Base {
public:
    Styled(const std::shared_ptr<litehtml::document>& doc, std::shared_ptr<WebStyleCache::Parsed> parsed)
        : Base(doc), parsed_(std::move(parsed)) {}

    void add_style(const litehtml::tstring& text, const litehtml::tstring& baseurl) override {
        if (const litehtml::style* style = parsed_->find(text, baseurl))
            this->m_style.combine(*style);
        else
            Base::add_style(text, baseurl);
    }

private:
    std::shared_ptr<WebStyleCache::Parsed> parsed_;
};

}  // namespace

WebStyleCache::WebStyleCache() : parsed_(std::make_shared<Parsed>()) {}

std::shared_ptr<litehtml::element> WebStyleCache::make(const char* tag, const std::shared_ptr<litehtml::document>& doc) {
    // The classes litehtml makes for these tags; the rest are plain tags,
    // except those it reads itself (title, style, script, base, link) and
    // list items (their class is not in its headers).
    auto is = [&](const char* name) { return std::strcmp(tag, name) == 0; };
    if (is("p")) return std::make_shared<Styled<litehtml::el_para>>(doc, parsed_);
    if (is("a")) return std::make_shared<Styled<litehtml::el_anchor>>(doc, parsed_);
    if (is("td") || is("th")) return std::make_shared<Styled<litehtml::el_td>>(doc, parsed_);
    if (is("tr")) return std::make_shared<Styled<litehtml::el_tr>>(doc, parsed_);
    if (is("table")) return std::make_shared<Styled<litehtml::el_table>>(doc, parsed_);
    if (is("div")) return std::make_shared<Styled<litehtml::el_div>>(doc, parsed_);
    if (is("img")) return std::make_shared<Styled<litehtml::el_image>>(doc, parsed_);
    if (is("br")) return std::make_shared<Styled<litehtml::el_break>>(doc, parsed_);
    if (is("font")) return std::make_shared<Styled<litehtml::el_font>>(doc, parsed_);
    if (is("body")) return std::make_shared<Styled<litehtml::el_body>>(doc, parsed_);
    if (is("title") || is("style") || is("script") || is("base") || is("link") || is("li")) return nullptr;
    return std::make_shared<Styled<litehtml::html_tag>>(doc, parsed_);
}

}  // namespace kit
