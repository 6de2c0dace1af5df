#pragma once
// What the driver looks for on the screen: a view by the text it shows, by
// its class name, by tag, by accessibility identifier or label.  Only views a
// person can see are found unless the query asks for hidden ones too.

#include <string>

namespace kit {
class View;
}

namespace kit::testing {

class Query {
public:
    enum class Kind { Text, TextContaining, ClassName, Tag, Identifier, Label, Picture };

    // Exactly this text: a label's text, a button's title, a field's text or
    // placeholder, a tab's title.
    static Query text(std::string text);
    static Query textContaining(std::string part);
    static Query className(std::string name);
    static Query tag(int tag);
    static Query identifier(std::string id);
    // Exactly this accessibility label: what a screen reader says of a
    // control that shows only a picture.
    static Query label(std::string label);
    // A button showing the picture of this name (its image or background).
    static Query picture(std::string name);

    // Also views that are hidden, transparent, off the window or covered.
    Query includingHidden() const;

    Kind kind() const { return kind_; }
    bool includesHidden() const { return includeHidden_; }
    bool matches(const View& view) const;
    // For failure messages: `text "登录"`.
    std::string describe() const;

private:
    Query(Kind kind, std::string value, int tag) : kind_(kind), value_(std::move(value)), tag_(tag) {}
    Kind kind_;
    std::string value_;
    int tag_ = 0;
    bool includeHidden_ = false;
};

// The texts a person reads on a view: its visible text and, for empty text
// inputs, the placeholder.
std::string shownText(const View& view);
std::string placeholderOf(const View& view);

}  // namespace kit::testing
