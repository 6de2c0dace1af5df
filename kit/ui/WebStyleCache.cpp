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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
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

    // Computed styles, shared while the page is built.  An element's key
    // holds everything its computed style is made from: its class and tag,
    // its inline style, its matched declarations, and its parent's style
    // (an id, the same for elements that share one), through which it
    // inherits.
    bool sharing = true;
    struct Computed {
        std::weak_ptr<litehtml::element> element;
        std::uint32_t id = 0;
        bool listed = false;  // the document listed it among its table parts
    };
    std::unordered_map<std::string, Computed> computed;
    struct Id {
        std::weak_ptr<litehtml::element> element;  // an element gone frees its address
        std::uint32_t id = 0;
    };
    std::unordered_map<const litehtml::element*, Id> ids;
    std::uint32_t nextId = 1;

    std::uint32_t idOf(const litehtml::element::ptr& el) {
        Id& known = ids[el.get()];
        if (known.id == 0 || known.element.expired()) known = {el, nextId++};
        return known.id;
    }
    void setId(const litehtml::element::ptr& el, std::uint32_t id) { ids[el.get()] = {el, id}; }
    void finish() {
        sharing = false;
        computed.clear();
        ids.clear();
    }
};

namespace {

// Two of litehtml's members that have no accessor, read through an explicit
// instantiation, which may name a private member.
template <typename Tag, typename Tag::type Member>
struct Reveal {
    friend typename Tag::type member(Tag) { return Member; }
};

// A style's declarations in order, as litehtml keeps them.
struct StyleMap {
    using type = litehtml::props_map litehtml::style::*;
    friend type member(StyleMap);
};
template struct Reveal<StyleMap, &litehtml::style::m_properties>;
const litehtml::props_map& declarations(const litehtml::style& style) { return style.*member(StyleMap{}); }

// The document's list of table parts, which styling adds to.
struct TableParts {
    using type = litehtml::elements_vector litehtml::document::*;
    friend type member(TableParts);
};
template struct Reveal<TableParts, &litehtml::document::m_tabular_elements>;
const litehtml::elements_vector& tableParts(const litehtml::document& doc) { return doc.*member(TableParts{}); }

template <typename T>
void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// One of litehtml's elements whose rules' declarations come parsed.  Those
// whose styling is litehtml's plain tag's may take their computed style from
// a like element styled before them (Shares).
template <typename Base, bool Shares>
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

    void parse_styles(bool is_reparse) override {
        WebStyleCache::Parsed& parsed = *parsed_;
        if (is_reparse || !parsed.sharing) {
            Base::parse_styles(is_reparse);
            return;
        }
        auto self = this->shared_from_this();
        auto doc = this->get_document();
        std::string key = keyOf(parsed);
        auto found = parsed.computed.find(key);
        auto like = found != parsed.computed.end() ? found->second.element.lock() : nullptr;
        if (Shares && like) {
            const auto& other = static_cast<const Styled&>(*like);
            takeComputedStyle(other);
            // litehtml adds the inline style to the declarations as it styles.
            if (this->get_attr("style")) this->m_style = other.m_style;
            // And lists a table part before styling its children.
            if (found->second.listed) doc->add_tabular(self);
            parsed.setId(self, found->second.id);
            for (auto& child : this->m_children) child->parse_styles();
            return;
        }
        // A class with styling of its own (a table) computes it, from the
        // same things as a like element before it, and so to the same style:
        // it takes that style's id, so that its children may share.
        const std::uint32_t id = like ? found->second.id : parsed.nextId++;
        parsed.setId(self, id);
        const std::size_t parts = tableParts(*doc).size();
        Base::parse_styles(false);
        if (like) return;
        // Whether styling listed this element as a table part, and first,
        // before its children; listed anywhere else, it is not shared.
        const auto& list = tableParts(*doc);
        const bool listed = list.size() > parts && list[parts] == self;
        if (!listed && std::find(list.begin() + parts, list.end(), self) != list.end()) return;
        parsed.computed.emplace(std::move(key), WebStyleCache::Parsed::Computed{self, id, listed});
    }

private:
    std::string keyOf(WebStyleCache::Parsed& parsed) const {
        std::string key;
        key.reserve(512);
        appendBytes(key, &typeid(Base));
        appendBytes(key, parsed.idOf(this->parent()));
        key += this->m_tag;
        key += '\0';
        if (const char* inline_style = this->get_attr("style")) {
            key += '\1';
            key += inline_style;
        }
        key += '\0';
        // A class with styling of its own may read its attributes.
        if (!Shares) {
            for (const auto& [name, value] : this->m_attrs) {
                key += name;
                key += '\0';
                key += value;
                key += '\0';
            }
            key += '\1';
        }
        for (const auto& [name, value] : declarations(this->m_style)) {
            key += name;
            key += '\0';
            key += value.m_value;
            key += value.m_important ? '\1' : '\0';
        }
        return key;
    }

    // Every field litehtml's styling computes, as it left them in like.
    void takeComputedStyle(const Styled& like) {
        this->m_margins = like.m_margins;
        this->m_padding = like.m_padding;
        this->m_borders = like.m_borders;
        this->m_vertical_align = like.m_vertical_align;
        this->m_text_align = like.m_text_align;
        this->m_display = like.m_display;
        this->m_list_style_type = like.m_list_style_type;
        this->m_list_style_position = like.m_list_style_position;
        this->m_white_space = like.m_white_space;
        this->m_float = like.m_float;
        this->m_clear = like.m_clear;
        this->m_bg = like.m_bg;
        this->m_el_position = like.m_el_position;
        this->m_line_height = like.m_line_height;
        this->m_lh_predefined = like.m_lh_predefined;
        this->m_font = like.m_font;
        this->m_font_size = like.m_font_size;
        this->m_font_metrics = like.m_font_metrics;
        this->m_css_margins = like.m_css_margins;
        this->m_css_padding = like.m_css_padding;
        this->m_css_borders = like.m_css_borders;
        this->m_css_width = like.m_css_width;
        this->m_css_height = like.m_css_height;
        this->m_css_min_width = like.m_css_min_width;
        this->m_css_min_height = like.m_css_min_height;
        this->m_css_max_width = like.m_css_max_width;
        this->m_css_max_height = like.m_css_max_height;
        this->m_css_offsets = like.m_css_offsets;
        this->m_css_text_indent = like.m_css_text_indent;
        this->m_overflow = like.m_overflow;
        this->m_visibility = like.m_visibility;
        this->m_z_index = like.m_z_index;
        this->m_box_sizing = like.m_box_sizing;
        this->m_css_border_spacing_x = like.m_css_border_spacing_x;
        this->m_css_border_spacing_y = like.m_css_border_spacing_y;
        this->m_border_spacing_x = like.m_border_spacing_x;
        this->m_border_spacing_y = like.m_border_spacing_y;
        this->m_border_collapse = like.m_border_collapse;
    }

    std::shared_ptr<WebStyleCache::Parsed> parsed_;
};

}  // namespace

WebStyleCache::WebStyleCache() : parsed_(std::make_shared<Parsed>()) {}

void WebStyleCache::finishBuilding() { parsed_->finish(); }

std::shared_ptr<litehtml::element> WebStyleCache::make(const char* tag, const std::shared_ptr<litehtml::document>& doc) {
    // The classes litehtml makes for these tags; the rest are plain tags,
    // except those it reads itself (title, style, script, base, link) and
    // list items (their class is not in its headers).
    auto is = [&](const char* name) { return std::strcmp(tag, name) == 0; };
    if (is("p")) return std::make_shared<Styled<litehtml::el_para, true>>(doc, parsed_);
    if (is("a")) return std::make_shared<Styled<litehtml::el_anchor, true>>(doc, parsed_);
    if (is("td") || is("th")) return std::make_shared<Styled<litehtml::el_td, true>>(doc, parsed_);
    if (is("tr")) return std::make_shared<Styled<litehtml::el_tr, true>>(doc, parsed_);
    if (is("table")) return std::make_shared<Styled<litehtml::el_table, false>>(doc, parsed_);
    if (is("div")) return std::make_shared<Styled<litehtml::el_div, true>>(doc, parsed_);
    if (is("img")) return std::make_shared<Styled<litehtml::el_image, false>>(doc, parsed_);
    if (is("br")) return std::make_shared<Styled<litehtml::el_break, true>>(doc, parsed_);
    if (is("font")) return std::make_shared<Styled<litehtml::el_font, true>>(doc, parsed_);
    if (is("body")) return std::make_shared<Styled<litehtml::el_body, true>>(doc, parsed_);
    if (is("title") || is("style") || is("script") || is("base") || is("link") || is("li")) return nullptr;
    return std::make_shared<Styled<litehtml::html_tag, true>>(doc, parsed_);
}

}  // namespace kit
