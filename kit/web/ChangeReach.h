#pragma once
// How far a change of a page's element tree reaches: whether anything drawn
// can show it, so that a change nothing draws lays nothing out again.  It is
// judged against the page as laid out while that is in step with the tree
// in all that is drawn (no change waits to be laid out); without one, every
// change counts as drawn but the unread attributes'.
//
// Nothing drawn shows an attribute no style reads: one named "data-..." or
// "aria-..." whose name the page's style sheets never spell (class, id,
// style and every other attribute may be read by a selector or by layout
// itself), nor a change under a node not drawn: a script's code, or what
// an element with display:none (or inside one) holds.  An element's own
// display may follow from what it holds (":empty"), so an element counts as
// hiding its content only while it holds something before and after the
// change.  Elements that reach past their own box drawn or not (style
// sheets, links, the base address, meta data, the title) always count as
// drawn, and so does any change that adds or removes one.

#include <optional>
#include <string>

namespace kit {

struct DomNode;
class WebDocument;
class WebDom;

class ChangeReach {
public:
    // A change of an element's attribute.
    bool attributeUnseen(const WebDom& dom, const DomNode& element, const std::string& name, const WebDocument* laidOut);
    // A change of what a node holds: asked before and after it, and unseen
    // only when both say so.
    bool contentUnseen(const DomNode& node, const WebDocument* laidOut) const;
    // The page's title (its first title element, else one made in its
    // head) from one text to another.
    bool titleUnseen(const std::string& before, const std::string& after, const WebDocument* laidOut) const;
    // A drawn change may have changed the page's style sheets.
    void forget() { styles_.reset(); }

private:
    // Whether a selector (or anything else in the page's style sheets) may name the attribute.
    bool stylesName(const WebDom& dom, const std::string& name);

    std::optional<std::string> styles_;  // the page's style sheets, lower case
};

}  // namespace kit
