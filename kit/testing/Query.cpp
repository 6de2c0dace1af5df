/*
 * Holds what the driver searches for and tests one view at a time against it. A factory stores a
 * kind with a string or a number, and matches() reads the one its kind needs. The free functions
 * supply the readable text, with a placeholder standing in for an empty input. matches() does not
 * look at includeHidden_, so a search has to apply that flag itself.
 */
#include "kit/testing/Query.h"

#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit::testing {

Query Query::text(std::string text) { return {Kind::Text, std::move(text), 0}; }
Query Query::textContaining(std::string part) { return {Kind::TextContaining, std::move(part), 0}; }
Query Query::className(std::string name) { return {Kind::ClassName, std::move(name), 0}; }
Query Query::tag(int tag) { return {Kind::Tag, {}, tag}; }
Query Query::identifier(std::string id) { return {Kind::Identifier, std::move(id), 0}; }
Query Query::label(std::string label) { return {Kind::Label, std::move(label), 0}; }
Query Query::picture(std::string name) { return {Kind::Picture, std::move(name), 0}; }

Query Query::includingHidden() const {
    Query q = *this;
    q.includeHidden_ = true;
    return q;
}

// Returns the placeholder whether or not text has been typed, so callers check for typed text
// first. A text field's plain placeholder wins over its attributed one.
std::string placeholderOf(const View& view) {
    if (auto* f = dynamic_cast<const TextField*>(&view)) {
        if (!f->placeholder.empty()) return f->placeholder;
        return f->attributedPlaceholder ? f->attributedPlaceholder->string() : std::string();
    }
    if (auto* t = dynamic_cast<const TextView*>(&view)) return t->placeholder;
    return {};
}

std::string shownText(const View& view) {
    std::string t = view.visibleText();
    if (t.empty()) return placeholderOf(view);
    return t;
}

bool Query::matches(const View& view) const {
    switch (kind_) {
    case Kind::Text: {
        if (view.visibleText() == value_) return true;
        std::string p = placeholderOf(view);
        // A placeholder counts while the input is empty: a field with placeholder "Name" that
        // holds "Ann" matches "Ann" and not "Name".
        return !p.empty() && view.visibleText().empty() && p == value_;
    }
    case Kind::TextContaining:
        // find("") succeeds at position 0 in any string, so without the first test an empty part
        // would match every view.
        return !value_.empty() && shownText(view).find(value_) != std::string::npos;
    case Kind::ClassName:
        return view.className() == value_;
    case Kind::Tag:
        return view.tag == tag_;
    case Kind::Identifier:
        return !value_.empty() && view.accessibilityIdentifier == value_;
    case Kind::Label:
        return !value_.empty() && view.accessibilityLabel == value_;
    case Kind::Picture: {
        auto* b = dynamic_cast<const Button*>(&view);
        if (!b || value_.empty()) return false;
        auto image = b->currentImage(), background = b->currentBackgroundImage();
        return (image && image->name() == value_) || (background && background->name() == value_);
    }
    }
    return false;
}

std::string Query::describe() const {
    std::string d;
    switch (kind_) {
    case Kind::Text: d = "text \"" + value_ + "\""; break;
    case Kind::TextContaining: d = "text containing \"" + value_ + "\""; break;
    case Kind::ClassName: d = "class " + value_; break;
    case Kind::Tag: d = "tag " + std::to_string(tag_); break;
    case Kind::Identifier: d = "identifier \"" + value_ + "\""; break;
    case Kind::Label: d = "label \"" + value_ + "\""; break;
    case Kind::Picture: d = "picture \"" + value_ + "\""; break;
    }
    if (includeHidden_) d += " (hidden too)";
    return d;
}

}  // namespace kit::testing
